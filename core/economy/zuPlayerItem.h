#pragma once
// A countable item (a jar) with a free and a purchased stock. Spending takes the free stock
// first; adding through `amount` goes to the free stock.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/reactive/ReactiveProperty.h"

class zuPlayerItem {
public:
    zuPlayerItem();
    zuPlayerItem(const zuPlayerItem&) = delete;
    zuPlayerItem& operator=(const zuPlayerItem&) = delete;

    // Free plus purchased.
    std::int32_t amount() const { return _totalAmount.value(); }
    // Adds to the free stock, or spends the free stock first and then the purchased one.
    void setAmount(std::int32_t value);
    std::int32_t freeAmount() const { return _freeAmount.value(); }
    void setFreeAmount(std::int32_t value);  // stores max(0, value)
    std::int32_t purchasedAmount() const { return _purchasedAmount.value(); }
    void setPurchasedAmount(std::int32_t value);  // stores max(0, value)

    // Watches the total; called at once with the current total.
    [[nodiscard]] engine::Subscription Subscribe(std::function<void(std::int32_t)> onNext);

    // Actions a designer may attach; nothing in the game fires them.
    std::vector<std::function<void()>> executer;

private:
    engine::ReactiveProperty<std::int32_t> _freeAmount{0};
    engine::ReactiveProperty<std::int32_t> _purchasedAmount{0};
    engine::ReactiveProperty<std::int32_t> _totalAmount{0};
    engine::Subscription _freeWatch;
    engine::Subscription _purchasedWatch;
};
