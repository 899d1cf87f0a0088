#pragma once
// The player record: fixed properties (none), the changing status and the mart being played.
// Saves and loads the status under fixed keys.

#include <memory>
#include <string_view>

#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "platform/routine/Routine.h"

class zuSaveBatch;

struct zuPlayerProperty {};

class zuPlayer {
public:
    static constexpr std::string_view SAVE_KEY_NAME = "Player/name";
    static constexpr std::string_view SAVE_KEY_GOLD = "Player/gold";
    static constexpr std::string_view SAVE_KEY_BEFORE_GOLD = "Player/beforeGold";
    static constexpr std::string_view SAVE_KEY_TOTAL_INCOME = "Player/totalIncome";
    static constexpr std::string_view SAVE_KEY_PURPLEJAR_FREE = "Player/purpleJar/freeAmount";
    static constexpr std::string_view SAVE_KEY_PURPLEJAR_PURCHASED =
        "Player/purpleJar/purchasedAmount";
    static constexpr std::string_view SAVE_KEY_GOLDJAR_FREE = "Player/goldJar/freeAmount";
    static constexpr std::string_view SAVE_KEY_GOLDJAR_PURCHASED = "Player/goldJar/purchasedAmount";

    zuPlayer();
    zuPlayer(const zuPlayer&) = delete;
    zuPlayer& operator=(const zuPlayer&) = delete;

    zuPlayerProperty property;
    zuPlayerStatus& status() { return _status; }
    const zuPlayerStatus& status() const { return _status; }
    zuMart& currentMart() { return *_currentMart; }
    const zuMart& currentMart() const { return *_currentMart; }

    // The eight keys with the values of now, in the table's order.
    void CollectSave(zuSaveBatch& batch) const;
    void Save() const;
    // The values are taken when it starts, staged 0.3 s apart and committed together.
    engine::Routine SaveRoutine() const;
    // Reads the eight keys. Unreadable gold alone gives 0 gold; an unreadable beforeGold or
    // totalIncome, or a failing store, resets the whole status (nothing is passed on).
    void Load();

private:
    zuPlayerStatus _status;  // before the mart, which pays from it
    std::unique_ptr<zuMart> _currentMart;
};
