#pragma once
// A player that never tires, for headless runs and the balance check: it taps the act control
// a few times a second and buys only what the upgrade lists offer (zuOffers), through the
// economy operations the lists' buttons call. It closes the idle earnings dialog without the
// advertisement.
//
// Strategies:
// - Cheapest (the default): the next worker in the mart's order as soon as its hire is
//   affordable; otherwise the cheapest affordable upgrade (ties go to the mart's items, then
//   the workers in order).
// - Greedy: the offer with the best gain in income per minute per gold (by the game's own
//   formula, zuOffers::IncomeGain), bought as soon as the gold reaches its price; it saves
//   for that offer rather than spend on a worse one. Offers that add nothing to the formula
//   (customer arrivals, walking speed) are never chosen. It also uses a jar whenever one is
//   stocked and none of its kind is running.
//
// For the save tests it can also buy a store product every few seconds of game time through
// the store's (scripted) purchase flow, and send the application to the background and back,
// which saves at once: settings autoplay.store_every (seconds, 0 off), autoplay.store_product
// (a consumable; consumable_category3_type1 unless set) and autoplay.pause_every (seconds, 0
// off), read when the player is made.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/autoplay/zuOffers.h"
#include "platform/object/Component.h"

class zuGame;
class zuMart;

class zuAutoplay : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuAutoplay";
    std::string_view fullTypeName() const override { return kTypeName; }

    enum class Strategy { Cheapest, Greedy };
    // The command line's names, "cheapest" and "greedy"; nullopt for any other.
    static std::optional<Strategy> StrategyNamed(std::string_view name);

    // Editor values.
    float _tapsPerSecond = 3;
    Strategy _strategy = Strategy::Cheapest;
    double _storeEvery = 0;
    std::string _storeProduct = "consumable_category3_type1";
    double _pauseEvery = 0;

    using Purchase = zuOffer::Kind;
    // One purchase of the cheapest strategy with the mart owner's gold; None when nothing is
    // affordable.
    static Purchase BuyOne(zuMart& mart);
    // The greedy strategy's choice, affordable or not; nullopt when no offer adds income.
    static std::optional<zuOffer> BestValue(zuMart& mart);
    // One purchase of the greedy strategy: its choice when the gold reaches the price.
    static Purchase BuyBestValue(zuMart& mart);

    // Called after each purchase with what was bought (its cost as paid).
    std::function<void(const zuMart&, const zuOffer&)> onPurchase;

    // What this player has done; times are seconds of game time since it started.
    std::int64_t taps() const { return _taps; }
    std::int64_t purchases() const { return _purchases; }
    std::int64_t jarsUsed() const { return _jarsUsed; }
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
    void useJars(zuGame& game);
    // The strategy's next purchase when it is affordable now.
    std::optional<zuOffer> nextPurchase(zuMart& mart);
    void bought(const zuMart& mart, const zuOffer& offer);
    // Background and back, between frames as the platform sends them.
    void pauseAndResume();

    double _playedSeconds = 0;
    double _tapClock = 0;
    std::int64_t _taps = 0;
    std::int64_t _purchases = 0;
    std::int64_t _jarsUsed = 0;
    std::int64_t _idleDialogsClosed = 0;
    double _firstPurchaseAt = -1;
    double _secondWorkerAt = -1;
    // The greedy choice, kept until a purchase changes the offers.
    std::optional<zuOffer> _bestValue;
    bool _bestValueKnown = false;
    double _storeClock = 0;
    double _pauseClock = 0;
    std::int64_t _storePurchasesStarted = 0;
    std::int64_t _pausesSent = 0;
};
