#pragma once
// The one controller of the running game: owns the player record (with its mart; the workers
// are scene objects the mart refers to), runs the tap action and the two jars, saves and loads,
// and pays the idle earnings at start and after every pause.
//
// Saving: every save is one snapshot committed in one transaction. The automatic save every
// `_autoSaveInterval` seconds of game time takes the snapshot when it starts, stages its writes
// 0.3 s of real time apart (the pace that spreads the store's work) and commits at its end; an
// immediate save (pause, quit) drops a staged one and commits the current values at once.
// "Identity/startDate" counts as saved only once its transaction has committed.
//
// The mobile services hub is reached through zuGameServices: the one installed with
// SetServices, else MobileServicesWrapper when it exists, else zuLocalGameServices. While the
// hub exists its store purchases add jars through the controller (AddPurchased...) and save the
// game within the grant's transaction.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/bignum/BigInteger.h"
#include "core/data/GameData.h"
#include "core/economy/zuGameServices.h"
#include "core/economy/zuIdleEarning.h"
#include "core/economy/zuPlayer.h"
#include "framework/runtime/CSingleton.h"
#include "platform/reactive/ReactiveProperty.h"
#include "platform/routine/Routine.h"

namespace CUtility {
class CTreeUIRoot;
}
class zuMart;
class zuSaveBatch;

class zuGame : public CUtility::CSingleton<zuGame> {
public:
    static constexpr std::string_view kTypeName = "zuGame";

    static constexpr std::string_view SAVE_KEY_BGM_VOLUME = "Config/bgm/volume";
    static constexpr std::string_view SAVE_KEY_BGM_MUTE = "Config/bgm/mute";
    static constexpr std::string_view SAVE_KEY_SFX_VOLUME = "Config/sfx/volume";
    static constexpr std::string_view SAVE_KEY_SFX_MUTE = "Config/sfx/mute";
    static constexpr std::string_view SAVE_KEY_START_DATE = "Identity/startDate";
    static constexpr std::string_view kIdleEarnPanel = "pnIdleEarn";

    zuGame();

    // Editor values; Configure fills them from the game's data (init does so with
    // zuGameData::Current() unless Configure ran before).
    void Configure(const zuGameData& data);
    bool _startDateSaved = false;
    float _autoSaveInterval = 30.0f;
    float _actBonusCritProperty = 0.0f;
    float _sellPriceMultiplier = 1.0f;
    float _purpleJarDuration = 60.0f;
    float _accelMultiplier = 1.0f;
    float _goldJarDuration = 60.0f;
    engine::Ref<CUtility::CTreeUIRoot> _uiRoot;
    float _idleEarnMaxRate = 1.0f;
    float _idleEarnMinRate = 0.2f;
    float _idleEarnPowerFactor = 0.65f;
    std::int32_t _idleEarnAdBonus = 2;
    std::uint8_t _idleEarnType = 1;

    // Boosts as the sale, the selling loop and the floor read them.
    float actBonusCrit() const { return _actBonusCrit; }
    float sellPriceMultiplier() const { return isPurpleJarActive() ? _sellPriceMultiplier : 1.0f; }
    float accelMultiplier() const { return isGoldJarActive() ? _accelMultiplier : 1.0f; }
    bool isPurpleJarActive() const { return _purpleJarRoutine.isRunning(); }
    bool isGoldJarActive() const { return _goldJarRoutine.isRunning(); }
    engine::ReactiveProperty<float>& purpleJarTimer() { return _purpleJarTimer; }
    engine::ReactiveProperty<float>& goldJarTimer() { return _goldJarTimer; }
    float purpleJarTimerRate() const { return _purpleJarTimer.value() / _purpleJarDuration; }
    float goldJarTimerRate() const { return _goldJarTimer.value() / _goldJarDuration; }

    zuPlayer* player() { return _player.get(); }
    CUtility::CTreeUIRoot* uiRoot() const { return _uiRoot.get(); }
    zuMart* currentMart() { return _player ? &_player->currentMart() : nullptr; }

    // The instance's idle settings; the defaults without an instance.
    static float idleEarnMaxRate();
    static float idleEarnMinRate();
    static float idleEarnPowerFactor();
    static std::int32_t idleEarnAdBonus();
    static std::uint8_t idleEarnType();
    static void set_idleEarnType(std::uint8_t type);

    // The game scene waits for it: Load(), then the pause handler (not after a failed load).
    engine::Routine Init();
    void Act();
    void PurpleJar();
    void GoldJar();
    // Computes the idle earnings of the time away and shows them in "pnIdleEarn" (type 1) or
    // credits them at once (type 2).
    void GetIdleEarning(bool usePauseTime);
    void Save();
    engine::Routine SaveRoutine();
    // False when the mart or a worker could not be loaded (the rest of the start is skipped).
    bool Load();
    // Erases the save data and starts again at the intro scene. This controller saves nothing
    // from then on, so no save in flight can bring the old values back.
    void ClearData();
    void AddPurchasedGoldJar(std::int32_t amount);
    void AddPurchasedPurpleJar(std::int32_t amount);
    void AddFreeGoldJar(std::int32_t amount);
    void AddFreePurpleJar(std::int32_t amount);

    // Idle earnings credited in this run (the headless summary reports them).
    const BigInteger& idleEarningsCredited() const { return _idleEarningsCredited; }
    bool isSaving() const { return _saveRoutine.isRunning(); }

    // The hub's adapter, shared by every controller of the run; nullptr goes back to the
    // local stand-in.
    static void SetServices(std::shared_ptr<zuGameServices> services);
    static zuGameServices& services();

protected:
    void init() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine autoSave();
    engine::Routine jarRoutine(bool purple);
    void useJar(bool purple);
    void onApplicationPause(bool paused);
    void collectSave(zuSaveBatch& batch, bool gradual, bool& writesStartDate) const;
    void credit(const BigInteger& amount);
    void registerWithHub(bool on);

    float _actBonusCrit = 0.0f;
    float _actBonusTimer = 0.0f;
    engine::ReactiveProperty<float> _purpleJarTimer{0.0f};
    engine::ReactiveProperty<float> _goldJarTimer{0.0f};
    engine::Coroutine _purpleJarRoutine;
    engine::Coroutine _goldJarRoutine;
    engine::Coroutine _autoSaveRoutine;
    engine::Coroutine _saveRoutine;
    std::unique_ptr<zuPlayer> _player;
    bool _configured = false;
    bool _cleared = false;
    bool _handlerInstalled = false;
    bool _grantsRegistered = false;
    BigInteger _idleEarningsCredited;
};
