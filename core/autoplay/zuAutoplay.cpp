/*
 * Each frame, plays the current mart on its own: it taps, spends the gold on offers from zuOffers,
 * and may start a store purchase or a pause. Update drives everything and passes one frame's time
 * to separate clocks for taps, store and pauses. For purchases it loops over nextPurchase,
 * zuOffers::Buy and bought, so each choice sees the gold and levels left by the one before. The
 * static BuyOne and BuyBestValue make a single purchase from the same choosers without touching
 * the counters or the kept greedy choice.
 */
#include "core/autoplay/zuAutoplay.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayer.h"
#include "core/economy/zuWorker.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "services/BillingClient.h"
#include "services/MobileServicesWrapper.h"
#include "platform/ui/Button.h"
#include "ui/panels/zuUiIdleEarning.h"
#include "ui/tree/CTreeUIRoot.h"

namespace {

// More would be a loop that buys without end; the rest waits for the next frame.
constexpr int kMaxPurchasesPerFrame = 64;

}  // namespace

// The match is exact and case-sensitive, so "Greedy" gives nullopt and the caller must handle it.
std::optional<zuAutoplay::Strategy> zuAutoplay::StrategyNamed(std::string_view name) {
    if (name == "cheapest") return Strategy::Cheapest;
    if (name == "greedy") return Strategy::Greedy;
    return std::nullopt;
}

namespace {

// A gold of -1 means there is no game or player to pay; the callers test the sign before choosing
// an offer.
BigInteger goldOf(const zuMart&) {
    if (!zuGame::isCreated() || !zuGame::Instance()->player()) return BigInteger(-1);
    return zuGame::Instance()->player()->status().gold.value();
}

// The cheapest strategy's choice among what the gold pays for.
std::optional<zuOffer> cheapestAffordable(const zuMart& mart, const BigInteger& gold) {
    std::optional<zuOffer> best;
    for (zuOffer& offer : zuOffers::List(mart)) {
        // With 100 gold, a hire at 120 is skipped here and an upgrade at 10 can win; with the hire
        // at 90, the hire is returned although the upgrade is cheaper.
        if (offer.cost.Sign() < 0 || gold < offer.cost) continue;
        if (offer.kind == zuOffer::Kind::Hire) return offer;  // the hire comes first
        // The strict comparison keeps the earlier of two equal prices, so the order of List
        // decides ties.
        if (!best || offer.cost < best->cost) best = std::move(offer);
    }
    return best;
}

}  // namespace

zuAutoplay::Purchase zuAutoplay::BuyOne(zuMart& mart) {
    const BigInteger gold = goldOf(mart);
    if (gold.Sign() < 0) return Purchase::None;
    const std::optional<zuOffer> offer = cheapestAffordable(mart, gold);
    return offer && zuOffers::Buy(mart, *offer) ? offer->kind : Purchase::None;
}

std::optional<zuOffer> zuAutoplay::BestValue(zuMart& mart) {
    std::optional<zuOffer> best;
    BigInteger bestGain(0);
    for (zuOffer& offer : zuOffers::List(mart)) {
        // Both costs in the cross-multiplication below must be positive, or the comparison of the
        // two ratios would not hold.
        if (offer.cost.Sign() <= 0) continue;
        BigInteger gain = zuOffers::IncomeGain(mart, offer);
        if (gain.Sign() <= 0) continue;
        // gain / cost > bestGain / best cost, without division; ties keep the earlier offer.
        if (best && !(gain * best->cost > bestGain * offer.cost)) continue;
        // For example, a gain of 4 for 30 gold replaces a gain of 10 for 100, since 4 * 100 = 400
        // exceeds 10 * 30 = 300.
        bestGain = std::move(gain);
        best = std::move(offer);
    }
    return best;
}

zuAutoplay::Purchase zuAutoplay::BuyBestValue(zuMart& mart) {
    const BigInteger gold = goldOf(mart);
    if (gold.Sign() < 0) return Purchase::None;
    const std::optional<zuOffer> best = BestValue(mart);
    return best && !(gold < best->cost) && zuOffers::Buy(mart, *best) ? best->kind
                                                                     : Purchase::None;
}

std::optional<zuOffer> zuAutoplay::nextPurchase(zuMart& mart) {
    const BigInteger gold = goldOf(mart);
    if (gold.Sign() < 0) return std::nullopt;
    if (_strategy == Strategy::Cheapest) return cheapestAffordable(mart, gold);
    // The choice only changes with the offers, so it is worked out again after a purchase
    // and, in case something else changed a level meanwhile, once the gold reaches it.
    if (!_bestValueKnown || (_bestValue && !(gold < _bestValue->cost))) {
        _bestValue = BestValue(mart);
        // A result of nullopt is kept too: with no offer worth buying, the probing of every offer
        // is not repeated each frame until bought clears the flag.
        _bestValueKnown = true;
    }
    // The price is tested again because the fresh choice may differ: with 500 gold, a kept offer
    // at 500 can give way to one at 800, which has to wait.
    if (_bestValue && !(gold < _bestValue->cost)) return _bestValue;
    return std::nullopt;
}

void zuAutoplay::bought(const zuMart& mart, const zuOffer& offer) {
    ++_purchases;
    if (_firstPurchaseAt < 0) _firstPurchaseAt = _playedSeconds;
    // Cleared before the callback runs, so the next nextPurchase compares the offers at their new
    // levels and prices.
    _bestValueKnown = false;
    if (onPurchase) onPurchase(mart, offer);
}

void zuAutoplay::useJars(zuGame& game) {
    zuPlayer* player = game.player();
    if (!player) return;
    // A jar used while one of its kind runs would only restart it: wait for it to end.
    if (player->status().purpleJar.amount() > 0 && !game.isPurpleJarActive()) {
        game.PurpleJar();
        ++_jarsUsed;
    }
    if (player->status().goldJar.amount() > 0 && !game.isGoldJarActive()) {
        game.GoldJar();
        ++_jarsUsed;
    }
}

bool zuAutoplay::closeIdleDialog(zuGame& game) {
    CUtility::CTreeUIRoot* tree = game.uiRoot();
    if (!tree || !tree->curNode()) return false;
    auto* dialog = dynamic_cast<zuUiIdleEarning*>(tree->curNode());
    // A dialog that is current but not shown must not count, or it would use up the frame's
    // action.
    if (!dialog || !dialog->gameObject().activeInHierarchy()) return false;
    if (engine::ui::Button* close = dialog->btnClose()) {
        // Goes through the button's own click listeners; leaving the tree node is the fallback for
        // a dialog without that button.
        close->onClick.Invoke();
    } else {
        tree->Exit();
    }
    ++_idleDialogsClosed;
    return true;
}

void zuAutoplay::Awake() {
    // Each field is passed as its own fallback, so a value set before Awake stands when the
    // setting is absent.
    _storeEvery = engine::Settings::GetDouble("autoplay.store_every", _storeEvery);
    _storeProduct = engine::Settings::Get("autoplay.store_product", _storeProduct);
    _pauseEvery = engine::Settings::GetDouble("autoplay.pause_every", _pauseEvery);
}

void zuAutoplay::pauseAndResume() {
    // A frame hook at the end of the frame: no object's hook is running then.
    auto id = std::make_shared<engine::Engine::HookId>(0);
    *id = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [id] {
        // The hook removes itself so that it runs once. Its id exists only after AddFrameHook
        // returns, hence the shared holder that the lambda reads later.
        engine::Engine::RemoveFrameHook(*id);
        engine::Engine::SendApplicationPause(true);
        engine::Engine::SendApplicationPause(false);
    });
    ++_pausesSent;
}

void zuAutoplay::Update() {
    if (!zuGame::isCreated()) return;
    zuGame& game = *zuGame::Instance();
    zuMart* mart = game.currentMart();
    if (!mart) return;
    const double dt = engine::Time::deltaTime();
    _playedSeconds += dt;
    // Closing the dialog ends the frame: the played time has advanced, but the tap, store and
    // pause clocks have not.
    if (closeIdleDialog(game)) return;

    _tapClock += dt;
    const double tapEvery = _tapsPerSecond > 0 ? 1.0 / _tapsPerSecond : 0;
    while (tapEvery > 0 && _tapClock >= tapEvery) {
        // Subtracting the interval keeps the remainder: at 3 taps a second, a frame of 0.5 s gives
        // one tap and carries about 0.17 s over.
        _tapClock -= tapEvery;
        game.Act();
        ++_taps;
    }
    if (_strategy == Strategy::Greedy) useJars(game);
    for (int n = 0; n < kMaxPurchasesPerFrame; ++n) {
        const std::optional<zuOffer> offer = nextPurchase(*mart);
        // A refused purchase ends the loop, since nothing has changed and the same offer would be
        // chosen again.
        if (!offer || !zuOffers::Buy(*mart, *offer)) break;
        bought(*mart, *offer);
    }
    // Checked after the purchases, so a hire made in this frame is recorded with this frame's
    // time.
    if (_secondWorkerAt < 0 && mart->workerCount() >= 2) _secondWorkerAt = _playedSeconds;

    if (_storeEvery > 0 && (_storeClock += dt) >= _storeEvery) {
        // At most one purchase starts per frame, and the surplus time stays on the clock. The
        // interval is used up even when the store service has not been created.
        _storeClock -= _storeEvery;
        if (MobileServicesWrapper::isCreated()) {
            MobileServicesWrapper::Instance()->billingClient().Purchase(_storeProduct, nullptr);
            ++_storePurchasesStarted;
        }
    }
    if (_pauseEvery > 0 && (_pauseClock += dt) >= _pauseEvery) {
        _pauseClock -= _pauseEvery;
        pauseAndResume();
    }
}
