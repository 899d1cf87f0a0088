#pragma once
// The player's changing state: name, gold, the total of all gold ever earned, and the jars.
// Every gain of gold adds to totalIncome (the income rule); spending never lowers it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/bignum/ReactiveBigInteger.h"
#include "core/economy/zuPlayerItem.h"
#include "platform/reactive/ReactiveProperty.h"

class zuPlayerStatus {
public:
    using AmountObserver = std::function<void(const BigInteger&)>;
    using CountObserver = std::function<void(std::int32_t)>;

    zuPlayerStatus();
    zuPlayerStatus(const zuPlayerStatus&) = delete;
    zuPlayerStatus& operator=(const zuPlayerStatus&) = delete;

    // Subscribes each observer given (absent ones are skipped); each is called at once with the
    // current value. The subscriptions end when the returned handles go, so a panel keeps them
    // for its own life and is never called after it has gone.
    [[nodiscard]] std::vector<engine::Subscription> Subscribe(
        AmountObserver goldObserver, CountObserver purpleJarObserver = nullptr,
        CountObserver goldJarObserver = nullptr, AmountObserver totalIncomeObserver = nullptr);

    // Back to the initial values: empty name, no gold, no income, no jars.
    void Reset();

    engine::ReactiveProperty<std::string> name{std::string()};
    ReactiveBigInteger gold;
    ReactiveBigInteger beforeGold;  // gold after its previous change
    ReactiveBigInteger totalIncome;
    zuPlayerItem purpleJar;
    zuPlayerItem goldJar;

private:
    engine::Subscription _incomeRule;  // declared last: ends before the amounts it reads
};
