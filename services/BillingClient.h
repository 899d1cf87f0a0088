#pragma once
// Store purchases: connects to the store, learns the products, starts purchases, has every
// completed or restored transaction validated by the game server, waits until the game scene
// has started, grants the product through its purchase event and consumes the transaction.
//
// A paid purchase is never lost and never granted twice: the grant is applied and saved in one
// save batch together with its order id ("Billing/granted/" + order id) and the game's own
// values (the immediate save), and only after that batch has committed is the transaction
// finished with the store. A crash before the commit leaves the transaction with the store,
// which delivers it again at the next connection; an order id found granted is not granted
// again but is still finished.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/routine/Routine.h"
#include "platform/services/StoreService.h"

class BillingClient {
public:
    static constexpr std::string_view kTypeName = "BillingClient";
    static constexpr std::string_view kPlatform = "google";
    static constexpr std::string_view SAVE_KEY_GRANTED_ORDER = "Billing/granted/";
    // The sound effect played once a purchase has been answered.
    static constexpr std::string_view kBillingSfx = "Billing";

    using Callback = std::function<void(bool)>;
    using Action = std::function<void()>;

    // The entry of one product: the purchase event, then the actions added to it, run in order.
    class PurchaseEvent {
    public:
        PurchaseEvent() = default;
        explicit PurchaseEvent(Action first) { Add(std::move(first)); }
        void Add(Action action) { _actions.push_back(std::move(action)); }
        void operator()() const;
        std::size_t size() const { return _actions.size(); }

    private:
        std::vector<Action> _actions;
    };

    // Routines run on `host` (the services hub) and end with it.
    explicit BillingClient(engine::Component& host);
    ~BillingClient();
    BillingClient(const BillingClient&) = delete;
    BillingClient& operator=(const BillingClient&) = delete;

    void Connect(Callback callback);
    void Purchase(const std::string& productId, Callback callbackOrNull);
    void RestoreTransactions();
    void AddPurchaseEvent(const std::string& productId, Action callback);
    void ClearPurchaseEvent() { _onPurchased.clear(); }
    const engine::StoreProduct* GetProduct(std::string_view productId) const;

    bool isConnected() const { return _store && _store->isConnected(); }
    std::vector<engine::StoreProduct> productsEnumerable() const;
    std::map<std::string, PurchaseEvent, std::less<>>& onPurchased() { return _onPurchased; }

    void OnTransactionUpdated(const engine::StoreTransaction& transaction);
    void OnRestoreTransactionsComplete(const engine::StoreRestoreResult& result);

    // The game controller's immediate save. It runs inside the grant's open save batch: it
    // drops any staged gradual save and writes the game's values into that batch, opening and
    // committing none of its own. Without one, only the grant's own keys are written.
    void SetImmediateSave(Action save) { _immediateSave = std::move(save); }

    // The game scene is current and its sequence has completed.
    static bool IsGameRunning();
    static bool IsOrderGranted(std::string_view orderId);

    // The platform's store, made on first use from the settings.
    engine::StoreService& store();
    void SetStore(std::unique_ptr<engine::StoreService> store);

private:
    engine::Routine processPurchase(engine::StoreTransaction transaction);
    engine::Routine waitForGameThen(Action callback);
    bool grant(const engine::StoreTransaction& transaction);
    void answer(bool success);
    void buildProducts();

    engine::Component& _host;
    std::unique_ptr<engine::StoreService> _store;
    std::map<std::string, PurchaseEvent, std::less<>> _onPurchased;
    std::map<std::string, engine::StoreProduct, std::less<>> _products;
    Callback _purchaseCallback;
    Action _immediateSave;
    // Transactions being processed: a second delivery of one of them is ignored.
    std::set<std::string, std::less<>> _inFlight;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
