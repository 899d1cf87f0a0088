#pragma once
// A player that never tires, for headless runs and the balance check: it taps the act control
// a few times a second and buys as soon as the gold allows, only what the upgrade lists offer
// (a mart item below its maxLevel, a row of a hired worker below its maxLevel, the hire of a
// worker not hired yet), through the economy operations the lists' buttons call. It closes
// the idle earnings dialog without the advertisement.
//
// Choice of purchase: the next worker in the mart's order as soon as its hire is affordable;
// otherwise the cheapest affordable upgrade (ties go to the mart's items, then the workers in
// order).

#include <cstdint>
#include <string_view>

#include "platform/object/Component.h"

class zuGame;
class zuMart;

class zuAutoplay : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuAutoplay";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Editor values.
    float _tapsPerSecond = 3;

    enum class Purchase { None, Hire, MartBuy, MartUpgrade, WorkerUpgrade };
    // One purchase of the strategy with the mart owner's gold; None when nothing is affordable.
    static Purchase BuyOne(zuMart& mart);

    // What this player has done; times are seconds of game time since it started.
    std::int64_t taps() const { return _taps; }
    std::int64_t purchases() const { return _purchases; }
    double firstPurchaseAt() const { return _firstPurchaseAt; }
    double secondWorkerAt() const { return _secondWorkerAt; }
    std::int64_t idleDialogsClosed() const { return _idleDialogsClosed; }

protected:
    void Update() override;

private:
    // True when the dialog was open (closing it is this frame's action).
    bool closeIdleDialog(zuGame& game);

    double _playedSeconds = 0;
    double _tapClock = 0;
    std::int64_t _taps = 0;
    std::int64_t _purchases = 0;
    std::int64_t _idleDialogsClosed = 0;
    double _firstPurchaseAt = -1;
    double _secondWorkerAt = -1;
};
