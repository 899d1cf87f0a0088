/*
 * Carries the save, load and erase actions to the game controller, doing nothing when there is
 * none. Load goes from the audio settings to the player, the mart and its workers, and finishes by
 * recomputing the figures that depend on the workers.
 */
#include "ui/settings/zuUiSavedGame.h"

#include <exception>
#include <string_view>

#include "core/economy/GlobalUtility.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "framework/audio/CAudioPlayer.h"
#include "framework/runtime/Debug.h"
#include "platform/save/PlayerPrefs.h"

namespace zuUiSavedGame {

namespace {

zuGame* game() {
    return zuGame::isCreated() ? zuGame::Instance() : nullptr;
}

// A setting stored under another type (a broken save) keeps the current value.
float readFloat(std::string_view key, float current) {
    try {
        // The current value is also the default, so a key that was not saved changes nothing
        // either.
        return engine::PlayerPrefs::GetFloat(key, current);
    } catch (const std::exception&) {
        return current;
    }
}
bool readBool(std::string_view key, bool current) {
    try {
        return engine::PlayerPrefs::GetBool(key, current);
    } catch (const std::exception&) {
        return current;
    }
}

}  // namespace

void Save() {
    if (zuGame* g = game()) g->Save();
}

bool Load() {
    zuGame* g = game();
    zuMart* mart = g ? g->currentMart() : nullptr;
    // A controller without a current mart fails here too, before any setting or level is touched.
    if (!mart) return false;
    CUtility::Debug::LogFormat("{0} : {1}", "zuUiSavedGame", "Load");
    using CUtility::CAudioPlayer;
    CAudioPlayer::set_volumeBgm(readFloat(zuGame::SAVE_KEY_BGM_VOLUME, CAudioPlayer::volumeBgm()));
    CAudioPlayer::set_isBgmMute(readBool(zuGame::SAVE_KEY_BGM_MUTE, CAudioPlayer::isBgmMute()));
    CAudioPlayer::set_volumeSfx(readFloat(zuGame::SAVE_KEY_SFX_VOLUME, CAudioPlayer::volumeSfx()));
    CAudioPlayer::set_isSfxMute(readBool(zuGame::SAVE_KEY_SFX_MUTE, CAudioPlayer::isSfxMute()));
    g->player()->Load();
    bool ok = true;
    // One try spans the mart and the workers: the first to throw skips those after it, while
    // levels already read stay in place.
    try {
        mart->Load();
        for (const auto& worker : mart->workers())
            if (worker) worker->Load();
    } catch (const std::exception& e) {
        CUtility::Debug::LogErrorFormat("{0} : {1} - {2}", "zuUiSavedGame", "Load", e.what());
        ok = false;
    }
    // The hire price and the income follow the workers hired now.
    mart->status().hireCost.setValue(GlobalUtility::GetHireCost(
        mart->status().primaryHireCost, mart->status().hireCostPerAmount, mart->workerCount()));
    // Reached after a failed read as well, so the total matches the workers as they now stand.
    mart->RefreshTotalIncomePerMinute();
    return ok;
}

void ClearData() {
    if (zuGame* g = game()) g->ClearData();
}

}  // namespace zuUiSavedGame
