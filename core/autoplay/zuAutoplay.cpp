#include "core/autoplay/zuAutoplay.h"

#include <functional>
#include <memory>
#include <optional>

#include "core/economy/GlobalUtility.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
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

zuAutoplay::Purchase zuAutoplay::BuyOne(zuMart& mart) {
    if (!zuGame::isCreated() || !zuGame::Instance()->player()) return Purchase::None;
    const BigInteger gold = zuGame::Instance()->player()->status().gold.value();

    // The worker list offers the hire of every worker not hired yet; the next one in order.
    for (const auto& ref : mart.workers()) {
        zuWorker* worker = ref.get();
        if (!worker || worker->isHired()) continue;
        const BigInteger cost = GlobalUtility::GetHireCost(
            mart.status().primaryHireCost, mart.status().hireCostPerAmount, mart.workerCount());
        if (gold >= cost && mart.TryHire(*worker)) return Purchase::Hire;
        break;
    }

    std::optional<BigInteger> best;
    Purchase kind = Purchase::None;
    std::function<bool()> buy;
    auto consider = [&](BigInteger cost, Purchase what, std::function<bool()> purchase) {
        if (cost.Sign() < 0 || gold < cost || (best && !(cost < *best))) return;
        best = std::move(cost);
        kind = what;
        buy = std::move(purchase);
    };
    auto& items = mart.status()._items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const zuMartStatusItem& item = items[static_cast<std::size_t>(i)];
        if (item.level.value() >= item.maxLevel) continue;
        if (item.level.value() == 0) {
            consider(mart.GetUpgradeCost(i, 0), Purchase::MartBuy,
                     [&mart, i] { return mart.TryBuy(i); });
        } else {
            consider(mart.GetUpgradeCost(i), Purchase::MartUpgrade,
                     [&mart, i] { return mart.TryUpgrade(i); });
        }
    }
    for (const auto& ref : mart.workers()) {
        zuWorker* worker = ref.get();
        if (!worker || !worker->isHired()) continue;  // its rows show once hired
        const auto& rows = worker->status()._items;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            if (rows[static_cast<std::size_t>(r)].level.value() >=
                rows[static_cast<std::size_t>(r)].maxLevel)
                continue;
            consider(worker->GetUpgradeCost(r), Purchase::WorkerUpgrade,
                     [worker, r] { return worker->TryUpgrade(r); });
        }
    }
    if (buy && buy()) return kind;
    return Purchase::None;
}

bool zuAutoplay::closeIdleDialog(zuGame& game) {
    CUtility::CTreeUIRoot* tree = game.uiRoot();
    if (!tree || !tree->curNode()) return false;
    auto* dialog = dynamic_cast<zuUiIdleEarning*>(tree->curNode());
    if (!dialog || !dialog->gameObject().activeInHierarchy()) return false;
    if (engine::ui::Button* close = dialog->btnClose()) {
        close->onClick.Invoke();
    } else {
        tree->Exit();
    }
    ++_idleDialogsClosed;
    return true;
}

void zuAutoplay::Awake() {
    _storeEvery = engine::Settings::GetDouble("autoplay.store_every", _storeEvery);
    _storeProduct = engine::Settings::Get("autoplay.store_product", _storeProduct);
    _pauseEvery = engine::Settings::GetDouble("autoplay.pause_every", _pauseEvery);
}

void zuAutoplay::pauseAndResume() {
    // A frame hook at the end of the frame: no object's hook is running then.
    auto id = std::make_shared<engine::Engine::HookId>(0);
    *id = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [id] {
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
    if (closeIdleDialog(game)) return;

    _tapClock += dt;
    const double tapEvery = _tapsPerSecond > 0 ? 1.0 / _tapsPerSecond : 0;
    while (tapEvery > 0 && _tapClock >= tapEvery) {
        _tapClock -= tapEvery;
        game.Act();
        ++_taps;
    }
    for (int n = 0; n < kMaxPurchasesPerFrame; ++n) {
        if (BuyOne(*mart) == Purchase::None) break;
        ++_purchases;
        if (_firstPurchaseAt < 0) _firstPurchaseAt = _playedSeconds;
    }
    if (_secondWorkerAt < 0 && mart->workerCount() >= 2) _secondWorkerAt = _playedSeconds;

    if (_storeEvery > 0 && (_storeClock += dt) >= _storeEvery) {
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
