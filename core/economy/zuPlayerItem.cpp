#include "core/economy/zuPlayerItem.h"

#include <algorithm>
#include <limits>

namespace {

// Stock counts are 32-bit; sums of two stocks or of a stock and a change are taken in 64 bits
// and held within range rather than wrapping.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

zuPlayerItem::zuPlayerItem() {
    auto total = [this](std::int32_t) {
        _totalAmount.set(
            clamp32(static_cast<std::int64_t>(_freeAmount.value()) + _purchasedAmount.value()));
    };
    _freeWatch = _freeAmount.Subscribe(total);
    _purchasedWatch = _purchasedAmount.Subscribe(total);
}

void zuPlayerItem::setAmount(std::int32_t value) {
    const std::int64_t delta = static_cast<std::int64_t>(value) - amount();
    const std::int64_t free = freeAmount() + delta;
    if (free >= 0) {
        setFreeAmount(clamp32(free));
        return;
    }
    setFreeAmount(0);
    setPurchasedAmount(clamp32(purchasedAmount() + free));
}

void zuPlayerItem::setFreeAmount(std::int32_t value) {
    _freeAmount.set(std::max(0, value));
}

void zuPlayerItem::setPurchasedAmount(std::int32_t value) {
    _purchasedAmount.set(std::max(0, value));
}

engine::Subscription zuPlayerItem::Subscribe(std::function<void(std::int32_t)> onNext) {
    return _totalAmount.Subscribe(
        [onNext = std::move(onNext)](const std::int32_t& v) { onNext(v); });
}
