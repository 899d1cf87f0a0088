/*
 * Moves the player's status to and from the preference store. Save commits at once and SaveRoutine
 * in stages, both from the same CollectSave, whose keys and value types have to match what Load
 * reads. The mart's levels are not covered here; zuMart saves and loads them itself.
 */
#include "core/economy/zuPlayer.h"

#include "core/economy/zuSaveBatch.h"
#include "platform/save/PlayerPrefs.h"

using engine::PlayerPrefs;

// The mart keeps a reference to _status, so the status must be constructed before it and destroyed
// after it.
zuPlayer::zuPlayer() : _currentMart(std::make_unique<zuMart>(_status)) {}

void zuPlayer::CollectSave(zuSaveBatch& batch) const {
    batch.Add(std::string(SAVE_KEY_NAME), _status.name.value());
    // Money is stored as text because a big integer has no fixed width; Load parses it back.
    batch.Add(std::string(SAVE_KEY_GOLD), _status.gold.text());
    batch.Add(std::string(SAVE_KEY_BEFORE_GOLD), _status.beforeGold.text());
    batch.Add(std::string(SAVE_KEY_TOTAL_INCOME), _status.totalIncome.text());
    batch.Add(std::string(SAVE_KEY_PURPLEJAR_FREE), _status.purpleJar.freeAmount());
    batch.Add(std::string(SAVE_KEY_PURPLEJAR_PURCHASED), _status.purpleJar.purchasedAmount());
    batch.Add(std::string(SAVE_KEY_GOLDJAR_FREE), _status.goldJar.freeAmount());
    batch.Add(std::string(SAVE_KEY_GOLDJAR_PURCHASED), _status.goldJar.purchasedAmount());
}

void zuPlayer::Save() const {
    zuSaveBatch batch;
    CollectSave(batch);
    batch.Commit();
}

engine::Routine zuPlayer::SaveRoutine() const {
    auto batch = std::make_shared<zuSaveBatch>();
    // Collected before the first yield, so gold earned during staging waits for the next save.
    CollectSave(*batch);
    engine::Routine staged = zuSaveBatch::StageAndCommit(std::move(batch), nullptr);
    co_yield std::move(staged);
}

void zuPlayer::Load() {
    try {
        _status.name.set(PlayerPrefs::GetString(SAVE_KEY_NAME, ""));
        BigInteger gold;
        // TryParse keeps bad gold text from throwing, whereas the Parse calls below end up in the
        // catch block.
        if (!BigInteger::TryParse(PlayerPrefs::GetString(SAVE_KEY_GOLD, "0"), gold))
            gold = BigInteger(0);
        _status.gold.setValue(gold);  // runs the income rule; the next two overwrite its result
        _status.beforeGold.setValue(
            BigInteger::Parse(PlayerPrefs::GetString(SAVE_KEY_BEFORE_GOLD, "0")));
        _status.totalIncome.setValue(
            BigInteger::Parse(PlayerPrefs::GetString(SAVE_KEY_TOTAL_INCOME, "0")));
        _status.purpleJar.setFreeAmount(PlayerPrefs::GetInt32(SAVE_KEY_PURPLEJAR_FREE, 0));
        _status.purpleJar.setPurchasedAmount(
            PlayerPrefs::GetInt32(SAVE_KEY_PURPLEJAR_PURCHASED, 0));
        _status.goldJar.setFreeAmount(PlayerPrefs::GetInt32(SAVE_KEY_GOLDJAR_FREE, 0));
        _status.goldJar.setPurchasedAmount(PlayerPrefs::GetInt32(SAVE_KEY_GOLDJAR_PURCHASED, 0));
    } catch (const std::exception&) {
        // Fields read before the failure are dropped too, so a half-loaded record is not kept.
        _status.Reset();
    }
}
