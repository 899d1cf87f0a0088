/*
 * Runs one game session: it configures the player's mart, loads the save, handles taps and jars,
 * writes saves and pays for the time the player was away. init starts the auto-save loop and Init
 * loads the saved state, then installs the pause handler, so idle income is worked out only after
 * the mart and workers are loaded. Save and the auto-save gather their values through collectSave
 * and differ in how the batch is committed. Calls about time and notifications go through
 * services(), which picks an implementation on each call. Callbacks handed to other objects hold a
 * Ref and look the controller up when they run, and _cleared blocks saves and purchase grants once
 * the data is erased.
 */
#include "core/economy/zuGame.h"

#include <exception>
#include <stdexcept>

#include "core/bignum/BigNumberUtility.h"
#include "core/bignum/ReactiveBigInteger.h"
#include "core/economy/zuHubGameServices.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuSaveBatch.h"
#include "core/economy/zuWorker.h"
#include "core/floor/zuCustomer.h"
#include "core/floor/zuCustomerManager.h"
#include "framework/audio/CAudioPlayer.h"
#include "framework/resources/CResourceManager.h"
#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "framework/runtime/Format.h"
#include "framework/runtime/TimeSpan.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/object/GameObject.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "scenes/CSceneManager.h"
#include "services/MobileServicesWrapper.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiIdleEarning.h"
#include "ui/panels/zuUiTextDisplay.h"
#include "ui/tree/CTreeUIRoot.h"

using CUtility::CAudioPlayer;
using CUtility::Debug;
using engine::PlayerPrefs;

namespace {

// Empty until SetServices fills it; an empty pointer makes services() choose for itself.
std::shared_ptr<zuGameServices>& installedServices() {
    static std::shared_ptr<zuGameServices> services;
    return services;
}

std::shared_ptr<zuLocalGameServices>& localServices() {
    static std::shared_ptr<zuLocalGameServices> services;
    return services;
}

// Created on first use with the default cap on idle time; Configure then replaces that cap with
// the one from the game data.
zuLocalGameServices& local() {
    if (!localServices()) {
        localServices() =
            std::make_shared<zuLocalGameServices>(MobileServicesWrapper::kDefaultMaxIdleTime);
    }
    return *localServices();
}

// The controller whose jar grants and immediate save the hub holds.
engine::Ref<zuGame>& grantsOwner() {
    // Shared by all controllers. If a new controller registers before the old one is destroyed,
    // the old one finds another owner here and leaves the hub's callbacks alone.
    static engine::Ref<zuGame> owner;
    return owner;
}

// The controller whose pause handler the services hold.
engine::Ref<zuGame>& handlerOwner() {
    // Serves the pause handler as grantsOwner serves the grants: OnDestroy and ClearData remove
    // the handler only if it is still their own.
    static engine::Ref<zuGame> owner;
    return owner;
}

// A negative server time means it is not known yet. Idle earnings and the start date both wait for
// it.
bool serverTimeKnown() {
    return CUtility::CWebWrapper::serverTime() >= 0;
}

// The trace form of an amount: leading blocks, "#,##0", the device's block unit, 3 blocks.
std::string traceAmount(const BigInteger& amount) {
    // Unlike the player's text made with Evaluate, this form carries no unit word after the
    // leading blocks.
    const ReactiveBigInteger value(amount);
    return value.ToString("#,##0", BigNumberUtility::BlockUnit(), 3);
}

// A time away too long for a time span (a broken stored time) is written in plain seconds:
// a trace line must never stop the idle earnings.
std::string traceDuration(std::int64_t seconds) {
    try {
        return CUtility::TimeSpan::FromSeconds(static_cast<double>(seconds))
            .ToString("hh\\:mm\\:ss");
    } catch (const std::exception&) {
        return std::to_string(seconds);
    }
}

}  // namespace

// The player exists from construction on, so Configure can reach its mart before init runs.
zuGame::zuGame() : _player(std::make_unique<zuPlayer>()) {
    // Placed in the game scene; a new game scene brings its own controller.
    _dontDestroy = false;
}

void zuGame::Configure(const zuGameData& data) {
    // Tells init to keep these values. A caller that configures first therefore also avoids
    // loading the game data there.
    _configured = true;
    _autoSaveInterval = data.game.autoSaveInterval;
    _actBonusCritProperty = data.game.actBonusCritProperty;
    _sellPriceMultiplier = data.game.sellPriceMultiplier;
    _purpleJarDuration = data.game.purpleJarDuration;
    _accelMultiplier = data.game.accelMultiplier;
    _goldJarDuration = data.game.goldJarDuration;
    _idleEarnMaxRate = data.idle.maxRate;
    _idleEarnMinRate = data.idle.minRate;
    _idleEarnPowerFactor = data.idle.powerFactor;
    _idleEarnAdBonus = data.idle.adBonus;
    _player->currentMart().Configure(data.mart);
    // Sets the cap of the local services only; GetIdleEarning reads the cap from whatever
    // services() returns.
    local().set_maxIdleTime(data.idle.maxIdleTime);
}

// -- statics -----------------------------------------------------------------------------------

float zuGame::idleEarnMaxRate() {
    // This getter and the three below fall back, without a controller, to the defaults of
    // zuIdleConfig: 1.0, 0.2, 0.65 and 2.
    return isCreated() ? Instance()->_idleEarnMaxRate : 1.0f;
}
float zuGame::idleEarnMinRate() {
    return isCreated() ? Instance()->_idleEarnMinRate : 0.2f;
}
float zuGame::idleEarnPowerFactor() {
    return isCreated() ? Instance()->_idleEarnPowerFactor : 0.65f;
}
std::int32_t zuGame::idleEarnAdBonus() {
    return isCreated() ? Instance()->_idleEarnAdBonus : 2;
}
// 0 turns idle earnings off, 1 offers them in a dialog and 2 credits them at once; see
// GetIdleEarning.
std::uint8_t zuGame::idleEarnType() {
    return isCreated() ? Instance()->_idleEarnType : 1;
}
void zuGame::set_idleEarnType(std::uint8_t type) {
    // Without a controller the new type is dropped, not kept for a later one.
    if (isCreated()) Instance()->_idleEarnType = type;
}

void zuGame::SetServices(std::shared_ptr<zuGameServices> services) {
    installedServices() = std::move(services);
}

zuGameServices& zuGame::services() {
    if (installedServices()) return *installedServices();
    if (MobileServicesWrapper::isCreated()) {
        static zuHubGameServices hub;
        return hub;
    }
    return local();
}

// -- life cycle --------------------------------------------------------------------------------

void zuGame::init() {
    if (!_configured) Configure(zuGameData::Current());
    engine::Tweens::SetCapacity(200, 100);
    _autoSaveRoutine = StartCoroutine(autoSave());
    registerWithHub(true);
}

// Store purchases grant jars through the controller and save the game inside the grant's own
// transaction. A controller that is gone or has erased its data refuses, so the grant fails
// and the store keeps the purchase for a later start instead of finishing it with nothing.
void zuGame::registerWithHub(bool on) {
    // Without a hub _grantsRegistered stays false, which lets Init try again later.
    if (!MobileServicesWrapper::isCreated()) return;
    MobileServicesWrapper* hub = MobileServicesWrapper::Instance();
    if (!on) {
        // A newer controller's registration stays.
        if (_grantsRegistered && grantsOwner().get() == this) {
            hub->SetJarGrants({});
            hub->billingClient().SetImmediateSave(nullptr);
            grantsOwner().reset();
        }
        _grantsRegistered = false;
        return;
    }
    // The hub may call these lambdas long after this call, so each grant looks the controller up
    // again and throws if it is gone or cleared.
    engine::Ref<zuGame> self(this);
    auto live = [self]() -> zuGame& {
        zuGame* game = self.get();
        if (!game || game->_cleared) throw std::runtime_error("zuGame : no game to grant to");
        return *game;
    };
    hub->SetJarGrants({[live](int n) { live().AddPurchasedPurpleJar(n); },
                       [live](int n) { live().AddPurchasedGoldJar(n); }});
    hub->billingClient().SetImmediateSave([live] { live().Save(); });
    grantsOwner() = self;
    _grantsRegistered = true;
}

void zuGame::Update() {
    // Act sets the timer to 0.1 s. The crit bonus lasts until the countdown reaches zero, and
    // another tap restarts it.
    _actBonusTimer -= engine::Time::deltaTime();
    if (_actBonusTimer <= 0) _actBonusCrit = 0;
}

void zuGame::OnApplicationPause(bool paused) {
    // The hub delivers pauses itself; the stand-in hears them from here.
    if (&services() == &local()) local().OnApplicationPause(paused);
}

void zuGame::OnApplicationQuit() {
    Save();
    if (&services() == &local()) local().OnApplicationQuit();
}

void zuGame::OnDestroy() {
    // Withdraws the hub's callbacks while this object can still be compared with the recorded
    // owner.
    registerWithHub(false);
    // A controller that is gone must never be called through the hub again.
    if (_handlerInstalled && handlerOwner().get() == this) {
        services().SetPauseHandler(nullptr);
        handlerOwner().reset();
    }
    CSingleton<zuGame>::OnDestroy();
}

engine::Routine zuGame::Init() {
    if (!_grantsRegistered) registerWithHub(true);  // a hub made after this controller
    // A failed load ends here, before this call installs the pause handler.
    if (!Load()) co_return;
    engine::Ref<zuGame> self(this);
    services().SetPauseHandler([self](bool paused) {
        if (zuGame* game = self.get()) game->onApplicationPause(paused);
    });
    handlerOwner() = self;
    _handlerInstalled = true;
    co_return;
}

// Going to the background stores the time and the game; coming back pays for the time since the
// pause. With no known server time the return does nothing, as the time away cannot be measured.
void zuGame::onApplicationPause(bool paused) {
    zuGameServices& hub = services();
    if (paused) {
        hub.AddIdleNotification(engine::Application::productName(), hub.idleNotificationMessage(),
                                hub.maxIdleTime());
        hub.SavePauseSeconds();
        hub.SaveExitSeconds();
        Save();
        return;
    }
    if (!serverTimeKnown()) return;
    hub.RemoveIdleNotification();
    GetIdleEarning(true);
}

// -- tap and jars ------------------------------------------------------------------------------

void zuGame::Act() {
    zuMart* mart = currentMart();
    if (!mart) return;
    // Set before the sales below, so they run with the bonus already in place. It is assigned, not
    // added, so fast tapping does not pile it up.
    _actBonusCrit = _actBonusCritProperty;
    _actBonusTimer = 0.1f;
    for (const auto& worker : mart->workers()) {
        if (!worker || !worker->gameObject().activeInHierarchy()) continue;
        // Sell may return null, and then there is no customer to send away.
        if (zuCustomer* customer = worker->Sell()) customer->Exit();
    }
    if (zuCustomerManager::isCreated())
        zuCustomerManager::Instance()->GenerateCustomer(mart->workerCount());
}

void zuGame::PurpleJar() {
    useJar(true);
}
void zuGame::GoldJar() {
    useJar(false);
}

// Uses up one jar and starts its boost from the full duration. A jar used while the same kind is
// running replaces the rest instead of adding to it: with 60 s per jar and 20 s left, the timer
// goes back to 60, not to 80. The two kinds have separate timers and routines, so they can run
// side by side.
void zuGame::useJar(bool purple) {
    zuPlayerItem& stock = purple ? _player->status().purpleJar : _player->status().goldJar;
    if (stock.amount() <= 0) return;
    stock.setAmount(stock.amount() - 1);
    engine::Coroutine& handle = purple ? _purpleJarRoutine : _goldJarRoutine;
    // The old routine must stop first, or two routines would count the same timer down at double
    // speed.
    if (handle.isRunning()) StopCoroutine(handle);
    handle = StartCoroutine(jarRoutine(purple));
}

engine::Routine zuGame::jarRoutine(bool purple) {
    engine::ReactiveProperty<float>& timer = purple ? _purpleJarTimer : _goldJarTimer;
    timer.set(purple ? _purpleJarDuration : _goldJarDuration);
    CAudioPlayer::StopBgmAll(0.5f);
    CAudioPlayer::PlayBgm("Boost", 0, 0.5f, true);
    while (timer.value() > 0) {
        // Waits before subtracting, so the frame in which the jar was used does not shorten the
        // boost.
        co_yield CUtility::CachedYield::WaitForEndOfFrame();
        timer.set(timer.value() - engine::Time::deltaTime());
    }
    CAudioPlayer::StopBgmAll(0.5f);
    CAudioPlayer::PlayBgm("Ordinary", 0, 0.5f, true);
    // The last subtraction usually lands a little below zero; watchers of the timer get an exact 0
    // at the end.
    timer.set(0.0f);
    (purple ? _purpleJarRoutine : _goldJarRoutine) = engine::Coroutine();
}

// Purchased and free jars are counted separately. The hub's grant callbacks call the two purchased
// versions.
void zuGame::AddPurchasedGoldJar(std::int32_t amount) {
    auto& jar = _player->status().goldJar;
    jar.setPurchasedAmount(jar.purchasedAmount() + amount);
}
void zuGame::AddPurchasedPurpleJar(std::int32_t amount) {
    auto& jar = _player->status().purpleJar;
    jar.setPurchasedAmount(jar.purchasedAmount() + amount);
}
void zuGame::AddFreeGoldJar(std::int32_t amount) {
    auto& jar = _player->status().goldJar;
    jar.setFreeAmount(jar.freeAmount() + amount);
}
void zuGame::AddFreePurpleJar(std::int32_t amount) {
    auto& jar = _player->status().purpleJar;
    jar.setFreeAmount(jar.freeAmount() + amount);
}

// -- saving ------------------------------------------------------------------------------------

void zuGame::collectSave(zuSaveBatch& batch, bool gradual, bool& writesStartDate) const {
    batch.SetKind(gradual ? "gradual" : "immediate");
    batch.AddTrace(CUtility::Format("{0} : {1}", kTypeName, gradual ? "SaveRoutine" : "Save"));
    batch.Add(std::string(SAVE_KEY_BGM_VOLUME), CAudioPlayer::volumeBgm());
    batch.Add(std::string(SAVE_KEY_BGM_MUTE), CAudioPlayer::isBgmMute());
    batch.Add(std::string(SAVE_KEY_SFX_VOLUME), CAudioPlayer::volumeSfx());
    batch.Add(std::string(SAVE_KEY_SFX_MUTE), CAudioPlayer::isSfxMute());
    writesStartDate = serverTimeKnown() && !_startDateSaved;
    if (writesStartDate)
        batch.Add(std::string(SAVE_KEY_START_DATE), CUtility::CWebWrapper::serverTime());
    _player->CollectSave(batch);
    const zuMart& mart = _player->currentMart();
    mart.CollectSave(batch);
    for (const auto& worker : mart.workers()) {
        if (!worker) continue;
        batch.AddTrace(CUtility::Format("{0} : {1}", worker->fullTypeName(),
                                        gradual ? "SaveRoutine" : "Save"));
        worker->CollectSave(batch);
    }
}

void zuGame::Save() {
    // After ClearData this keeps a late call, such as the one on quitting, from writing the old
    // game into the emptied store.
    if (_cleared) return;
    // A gradual save under way holds older values; if it finished later, it could overwrite the
    // ones written here.
    if (_saveRoutine.isRunning()) StopCoroutine(_saveRoutine);
    _saveRoutine = engine::Coroutine();
    zuSaveBatch batch;
    bool writesStartDate = false;
    collectSave(batch, false, writesStartDate);
    // The flag is set only after a successful commit, so a failed save tries the start date again
    // next time.
    if (batch.Commit() && writesStartDate) _startDateSaved = true;
}

engine::Routine zuGame::SaveRoutine() {
    auto batch = std::make_shared<zuSaveBatch>();
    bool writesStartDate = false;
    // Everything is collected here without a yield in between, so the batch shows one moment of
    // the game. Changes made during staging wait for the next save.
    collectSave(*batch, true, writesStartDate);
    engine::Ref<zuGame> self(this);
    engine::Routine staged = zuSaveBatch::StageAndCommit(
        batch,
        [self, writesStartDate] {
            if (zuGame* game = self.get(); game && writesStartDate) game->_startDateSaved = true;
        },
        [self] {
            // Tells the staging routine whether the save is still wanted: not when the controller
            // is gone or its data was erased.
            const zuGame* game = self.get();
            return game && !game->_cleared;
        });
    co_yield std::move(staged);
    _saveRoutine = engine::Coroutine();
}

engine::Routine zuGame::autoSave() {
    float timer = _autoSaveInterval;
    for (;;) {
        co_yield CUtility::CachedYield::WaitForEndOfFrame();
        timer -= engine::Time::deltaTime();
        if (timer > 0) continue;
        // Adding the interval instead of resetting keeps the overshoot: with 30 s, a timer at
        // -0.02 restarts at 29.98. After a frame longer than the interval the timer can stay below
        // zero, and the next frame saves again.
        timer += _autoSaveInterval;
        if (_cleared) continue;
        if (_saveRoutine.isRunning()) StopCoroutine(_saveRoutine);
        _saveRoutine = StartCoroutine(SaveRoutine());
        // Waits on a copy, because SaveRoutine and Save both reset _saveRoutine. The countdown
        // stands still during the wait.
        engine::Coroutine running = _saveRoutine;
        if (running.isRunning()) co_yield running;
    }
}

// -- loading -----------------------------------------------------------------------------------

bool zuGame::Load() {
    Debug::LogFormat("{0} : {1}", kTypeName, "Load");
    // A setting stored under another type (a broken save) keeps the current value.
    auto readFloat = [](std::string_view key, float current) {
        try {
            return PlayerPrefs::GetFloat(key, current);
        } catch (const std::exception&) {
            return current;
        }
    };
    auto readBool = [](std::string_view key, bool current) {
        try {
            return PlayerPrefs::GetBool(key, current);
        } catch (const std::exception&) {
            return current;
        }
    };
    // The current value serves as the default, so a first start without stored settings changes
    // nothing. Volumes and mutes are set before any music starts below.
    CAudioPlayer::set_volumeBgm(readFloat(SAVE_KEY_BGM_VOLUME, CAudioPlayer::volumeBgm()));
    CAudioPlayer::set_isBgmMute(readBool(SAVE_KEY_BGM_MUTE, CAudioPlayer::isBgmMute()));
    CAudioPlayer::set_volumeSfx(readFloat(SAVE_KEY_SFX_VOLUME, CAudioPlayer::volumeSfx()));
    CAudioPlayer::set_isSfxMute(readBool(SAVE_KEY_SFX_MUTE, CAudioPlayer::isSfxMute()));

    _player->Load();
    zuMart& mart = _player->currentMart();
    // An exception from the mart or a worker ends the load. Whatever was read before it stays in
    // place, but no music starts and no idle income is paid.
    try {
        mart.Load();
        for (const auto& worker : mart.workers())
            if (worker) worker->Load();
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("{0} : {1} - {2}", kTypeName, "Load", e.what());
        return false;
    }

    CAudioPlayer::SetBgm("Ordinary",
                         CUtility::CResourceManager::Get<engine::AudioClip>("bgm_ordinary"));
    CAudioPlayer::SetBgm("Boost", CUtility::CResourceManager::Get<engine::AudioClip>("bgm_boost"));
    CAudioPlayer::SetSfx("Billing",
                         CUtility::CResourceManager::Get<engine::AudioClip>("sfx_billing"));
    CAudioPlayer::SetSfx("Sell", CUtility::CResourceManager::Get<engine::AudioClip>("sfx_sell"));
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);

    // Comes last because the income depends on the loaded mart and workers. At start-up the time
    // away counts from the stored exit, not from a pause.
    GetIdleEarning(false);
    return true;
}

void zuGame::ClearData() {
    // Set first, so that from here on Save and the purchase grants refuse to act.
    _cleared = true;
    // Nothing of the old game may reach the new, empty store: no staged save, no auto-save.
    if (_saveRoutine.isRunning()) StopCoroutine(_saveRoutine);
    _saveRoutine = engine::Coroutine();
    StopAllCoroutines();  // the auto-save, any gradual save and the jars
    if (_handlerInstalled && handlerOwner().get() == this) {
        services().SetPauseHandler(nullptr);
        handlerOwner().reset();
        _handlerInstalled = false;
    }
    registerWithHub(false);
    // The store is emptied only after the routines and callbacks that could write to it are gone.
    PlayerPrefs::DeleteAll();
    CUtility::Scene::CSceneManager::LoadScene("Intro", engine::LoadSceneMode::Single);
}

// -- idle earnings -----------------------------------------------------------------------------

void zuGame::GetIdleEarning(bool usePauseTime) {
    Debug::LogFormat("{0} : {1}", kTypeName, "GetIdleEarning");
    if (_idleEarnType == 0) return;
    zuGameServices& hub = services();
    const std::int64_t seconds = usePauseTime ? hub.LoadPauseSeconds() : hub.LoadExitSeconds();
    // Both the UI root and the server time are needed in every mode, including the one that
    // credits without a dialog.
    if (!_uiRoot || !serverTimeKnown()) return;

    zuMart& mart = _player->currentMart();
    // Brings the total up to date before it is read for the calculation.
    mart.RefreshTotalIncomePerMinute();
    const zuIdleEarningResult r = zuIdleEarning::Compute(
        mart.totalIncomePerMinute(), seconds,
        {_idleEarnMaxRate, _idleEarnMinRate, _idleEarnPowerFactor, hub.maxIdleTime()});
    Debug::Log(CUtility::Format("{0} : Idle 시간({1}) 수입({2})", kTypeName,
                                traceDuration(r.seconds), traceAmount(r.fullIncome)));
    Debug::Log(CUtility::Format("{0} : Max값 적용된 Idle 시간({1}) 감쇠 전 수입({2})", kTypeName,
                                traceDuration(r.capped), traceAmount(r.cappedIncome)));
    // Amounts of up to unit digits are written without a unit word. With blocks of four, 123456789
    // becomes 1억2345만6789; with blocks of three, 1234567 still fits into three blocks and is
    // written 1,234,567.
    const int unit = BigNumberUtility::BlockUnit();
    const std::string text = BigNumberUtility::Evaluate(
        ReactiveBigInteger(r.amount), unit + 1, "#,##0", unit, 3, BigNumberUtility::IsSplitStyle());
    Debug::Log(CUtility::Format("{0} : Max값 적용된 Idle 시간({1}) 감쇠 후 수입({2})", kTypeName,
                                traceDuration(r.capped), text));
    // Nothing earned means no dialog and no credit.
    if (r.amount.Sign() <= 0) return;

    if (_idleEarnType == 2) {
        credit(r.amount);
        return;
    }
    if (_idleEarnType != 1) return;

    // The panel is entered before its dialog is looked up, and Exit takes it back if there is
    // none.
    _uiRoot->Enter(kIdleEarnPanel);
    zuUiIdleEarning* dialog = _uiRoot->GetUINodeFirst<zuUiIdleEarning>();
    if (!dialog) {
        _uiRoot->Exit();
        return;
    }
    dialog->set_description(CUtility::Format(dialog->descriptionFormat(), text));
    dialog->set_adBonusText(CUtility::Format(dialog->adBonusFormat(), _idleEarnAdBonus));
    // The dialog can be closed much later, when the controller or the panel may no longer exist,
    // so the callback checks both. The amount and the bonus are fixed now and do not follow later
    // changes.
    engine::Ref<zuGame> self(this);
    engine::Ref<zuUiIdleEarning> panel(dialog);
    const auto amount = std::make_shared<BigInteger>(r.amount);
    const std::int32_t bonus = _idleEarnAdBonus;
    // Runs once: a second close of the same dialog must not pay again.
    dialog->onClose = [self, panel, amount, bonus,
                       paid = std::make_shared<bool>(false)](bool adResult) {
        zuGame* game = self.get();
        // The flag is shared by all copies of the callback and set before paying, so a repeated
        // call finds it set.
        if (!game || *paid) return;
        *paid = true;
        BigInteger total = *amount;
        // Watching the ad multiplies the whole amount: with a bonus of 2, 1000 becomes 2000.
        if (adResult) total *= BigInteger(bonus);
        // The floating text is optional; the gold is credited below even without a display.
        if (zuUiDisplay::isCreated()) {
            const engine::Vector3 at =
                panel ? panel->transform().position() : engine::Vector3{0, 0, 0};
            // Two blocks keep the floating text short: 123456789 shows as 1억2345만 in blocks of
            // four and as 123,456K in blocks of three.
            const std::string shown = BigNumberUtility::Evaluate(
                ReactiveBigInteger(total), 6, "#,##0", BigNumberUtility::BlockUnit(), 2,
                BigNumberUtility::IsSplitStyle());
            if (zuUiTextDisplay* label =
                    zuUiDisplay::Instance()->DisplayText(shown, 0, at, AnimationType::Riseup))
                label->set_value("+" + label->value());
        }
        game->credit(total);
    };
}

void zuGame::credit(const BigInteger& amount) {
    zuPlayerStatus& status = _player->status();
    // setValue calls the gold's subscribers before it returns, so they run while
    // _idleEarningsCredited still lacks this amount.
    status.gold.setValue(status.gold.value() + amount);
    _idleEarningsCredited += amount;
}
