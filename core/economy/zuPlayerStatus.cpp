/*
 * Derives the income total from changes of the gold, so code that sets the gold needs no income
 * step of its own. The constructor installs that watch, with beforeGold as its memory of the last
 * gold seen. Subscribe attaches outside observers to the same values, and Reset returns the state
 * to its start.
 */
#include "core/economy/zuPlayerStatus.h"

zuPlayerStatus::zuPlayerStatus() {
    _incomeRule = gold.reactiveValue().Subscribe([this](const std::string&) {
        const BigInteger now = gold.value();
        // Going from 100 to 150 adds 50 to the income; falling to 120 adds nothing but moves
        // beforeGold to 120, so a later 130 adds 10.
        const BigInteger d = now - beforeGold.value();
        if (d.Sign() > 0) totalIncome.setValue(totalIncome.value() + d);
        beforeGold.setValue(now);
    });
}

std::vector<engine::Subscription> zuPlayerStatus::Subscribe(AmountObserver goldObserver,
                                                            CountObserver purpleJarObserver,
                                                            CountObserver goldJarObserver,
                                                            AmountObserver totalIncomeObserver) {
    std::vector<engine::Subscription> subscriptions;
    if (goldObserver) {
        subscriptions.push_back(gold.reactiveValue().Subscribe(
            [this, goldObserver](const std::string&) { goldObserver(gold.value()); }));
    }
    if (purpleJarObserver) subscriptions.push_back(purpleJar.Subscribe(purpleJarObserver));
    if (goldJarObserver) subscriptions.push_back(goldJar.Subscribe(goldJarObserver));
    if (totalIncomeObserver) {
        subscriptions.push_back(
            totalIncome.reactiveValue().Subscribe([this, totalIncomeObserver](const std::string&) {
                totalIncomeObserver(totalIncome.value());
            }));
    }
    return subscriptions;
}

void zuPlayerStatus::Reset() {
    name.set(std::string());
    gold.setValue(BigInteger(0));
    beforeGold.setValue(BigInteger(0));
    // Cleared after the gold, so income the rule might book while the gold moves to zero is wiped
    // too.
    totalIncome.setValue(BigInteger(0));
    purpleJar.setFreeAmount(0);
    purpleJar.setPurchasedAmount(0);
    goldJar.setFreeAmount(0);
    goldJar.setPurchasedAmount(0);
}
