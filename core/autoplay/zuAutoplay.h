#pragma once
// A player that never tires, for headless runs and the balance check: it taps the act control
// a few times a second and buys as soon as the gold allows, only what the upgrade lists offer
// (a mart item below its maxLevel, a row of a hired worker below its maxLevel, the hire of a
// worker not hired yet), through the economy operations the lists' buttons call. It closes
// the idle earnings dialog without the advertisement.
//
// For the save tests it can also buy a store product every few seconds of game time through
// the store's (scripted) purchase flow, and send the application to the background and back,
// which saves at once: settings autoplay.store_every (seconds, 0 off), autoplay.store_product
// (a consumable; consumable_category3_type1 unless set) and autoplay.pause_every (seconds, 0
// off), read when the player is made.
//
// Choice of purchase: the next worker in the mart's order as soon as its hire is affordable;
// otherwise the cheapest affordable upgrade (ties go to the mart's items, then the workers in
// order).

#include <cstdint>
#include <string>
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
    double _storeEvery = 0;
    std::string _storeProduct = "consumable_category3_type1";
    double _pauseEvery = 0;

    enum class Purchase { None, Hire, MartBuy, MartUpgrade, WorkerUpgrade };
    // One purchase of the strategy with the mart owner's gold; None when nothing is affordable.
    static Purchase BuyOne(zuMart& mart);

    // What this player has done; times are seconds of game time since it started.
    std::int64_t taps() const { return _taps; }
    std::int64_t purchases() const { return _purchases; }
    double firstPurchaseAt() const { return _firstPurchaseAt; }
    double secondWorkerAt() const { return _secondWorkerAt; }
    std::int64_t idleDialogsClosed() const { return _idleDialogsClosed; }
    std::int64_t storePurchasesStarted() const { return _storePurchasesStarted; }
    std::int64_t pausesSent() const { return _pausesSent; }

protected:
    void Awake() override;
    void Update() override;

private:
    // True when the dialog was open (closing it is this frame's action).
    bool closeIdleDialog(zuGame& game);
    // Background and back, between frames as the platform sends them.
    void pauseAndResume();

    double _playedSeconds = 0;
    double _tapClock = 0;
    std::int64_t _taps = 0;
    std::int64_t _purchases = 0;
    std::int64_t _idleDialogsClosed = 0;
    double _firstPurchaseAt = -1;
    double _secondWorkerAt = -1;
    double _storeClock = 0;
    double _pauseClock = 0;
    std::int64_t _storePurchasesStarted = 0;
    std::int64_t _pausesSent = 0;
};
