/*
 * Carries a store transaction from delivery to a saved grant. Store callbacks enter through
 * OnTransactionUpdated, which starts one processPurchase routine per transaction id; that routine
 * asks the game server, waits for the game, calls grant and then finishes the transaction. Work
 * that spans frames runs as routines on the host component, while callbacks held elsewhere check a
 * weak pointer to _alive before they touch the client. The in-flight set stops parallel
 * deliveries, and the saved order key stops those that come later.
 */
#include "services/BillingClient.h"

#include <exception>

#include "core/economy/zuSaveLedger.h"
#include "framework/audio/CAudioPlayer.h"
#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "framework/text/TextTranslator.h"
#include "framework/web/CWebWrapper.h"
#include "platform/save/PlayerPrefs.h"
#include "scenes/CSceneManager.h"
#include "scenes/zuSceneGame.h"
#include "services/MobileServicesWrapper.h"

using CUtility::CachedYield;
using CUtility::Debug;

namespace {

// Pause in real time between finishing a transaction and answering the purchase callback.
constexpr float kAnswerDelaySeconds = 0.5f;

// The player's text for a text key; the key itself when no text is loaded for it.
std::string Localize(std::string_view key) {
    using CUtility::TextTranslator;
    // The translator works on keys in braces, so "shop" is looked up as "{shop}". Getting the
    // braced text back unchanged counts as no translation, and the plain key is returned.
    const std::string braced = "{" + std::string(key) + "}";
    if (TextTranslator::hasTranslateHandler()) {
        if (auto text = TextTranslator::Translate(braced);
            text && !text->empty() && *text != braced)
            return *text;
    }
    return std::string(key);
}

}  // namespace

// Exceptions from an action are not caught here: they stop the remaining actions and reach grant,
// whose save batch then isn't committed.
void BillingClient::PurchaseEvent::operator()() const {
    for (const Action& action : _actions) {
        if (action) action();
    }
}

BillingClient::BillingClient(engine::Component& host) : _host(host) {}

// _alive is the last member declared, so it is the first destroyed. The weak pointers held by
// callbacks have expired before the store, the maps and the in-flight set go, so keep it last.
BillingClient::~BillingClient() {
    *_alive = false;
}

// Creates the store on first use and wires it through SetStore. isConnected and productsEnumerable
// read _store directly, so asking them doesn't create one.
engine::StoreService& BillingClient::store() {
    if (!_store) {
        auto config = engine::StoreService::ConfigFromSettings();
        config.localize = Localize;
        SetStore(std::make_unique<engine::StoreService>(std::move(config)));
    }
    return *_store;
}

// Replaces the current store and connects both handlers to this client. Passing null just drops
// the store, and the next call of store() makes a new one from the settings.
void BillingClient::SetStore(std::unique_ptr<engine::StoreService> store) {
    _store = std::move(store);
    if (!_store) return;
    std::weak_ptr<bool> alive = _alive;
    _store->SetTransactionHandler([this, alive](const engine::StoreTransaction& t) {
        if (!alive.expired()) OnTransactionUpdated(t);
    });
    _store->SetRestoreHandler([this, alive](const engine::StoreRestoreResult& r) {
        if (!alive.expired()) OnRestoreTransactionsComplete(r);
    });
}

// Also the condition the waiting routines poll, so it has to cope with every stage of start-up: no
// scene manager yet, another scene or none being current, and a game scene whose sequence is still
// running all give false.
bool BillingClient::IsGameRunning() {
    using CUtility::Scene::CSceneManager;
    if (!CSceneManager::isCreated()) return false;
    const auto* game = dynamic_cast<const zuSceneGame*>(CSceneManager::curScene());
    return game && game->isSequenceComplete();
}

// Order "A1" is looked up under "Billing/granted/A1"; a missing key means not granted. grant
// writes the same key, so the two must stay in step.
bool BillingClient::IsOrderGranted(std::string_view orderId) {
    return engine::PlayerPrefs::GetBool(std::string(SAVE_KEY_GRANTED_ORDER) + std::string(orderId),
                                        false);
}

void BillingClient::Connect(Callback callback) {
    Debug::LogFormat("{0} : {1}", kTypeName, "Connect");
    std::weak_ptr<bool> alive = _alive;
    // The callback runs last, after a successful connection has filled the product map, so it can
    // already use GetProduct. On failure the map keeps what it held before.
    store().Connect(
        [this, alive, callback = std::move(callback)](bool ok, const std::string& error) {
            if (alive.expired()) return;
            if (ok) {
                RestoreTransactions();
                buildProducts();
            } else {
                Debug::Log(std::string(kTypeName) + " : Connection failed:\n" + error);
            }
            if (callback) callback(ok);
        });
}

void BillingClient::buildProducts() {
    _products.clear();
    for (const engine::StoreProduct& product : store().products()) {
        // The first product with a given id is kept; later ones are only logged, with a message
        // saying that the product information already exists.
        if (_products.contains(product.id)) {
            Debug::Log(std::string(kTypeName) + " : 이미 있는 상품 정보입니다. " + product.id +
                       " - " + product.title);
            continue;
        }
        _products.emplace(product.id, product);
    }
}

// The pointer refers into _products and becomes invalid when buildProducts clears the map at the
// next successful connection, so don't keep it.
const engine::StoreProduct* BillingClient::GetProduct(std::string_view productId) const {
    const auto it = _products.find(productId);
    return it == _products.end() ? nullptr : &it->second;
}

std::vector<engine::StoreProduct> BillingClient::productsEnumerable() const {
    return _store ? _store->products() : std::vector<engine::StoreProduct>{};
}

void BillingClient::Purchase(const std::string& productId, Callback callbackOrNull) {
    if (MobileServicesWrapper::LoadSoldOut(productId)) return;
    store().AddPayment(productId);
    if (callbackOrNull) _purchaseCallback = std::move(callbackOrNull);
}

void BillingClient::RestoreTransactions() {
    store().RestoreCompletedTransactions();
}

void BillingClient::AddPurchaseEvent(const std::string& productId, Action callback) {
    std::weak_ptr<bool> alive = _alive;
    // Assigning replaces the product's whole entry, including actions added to it later through
    // onPurchased().
    _onPurchased[productId] = PurchaseEvent([this, alive, callback = std::move(callback)] {
        if (alive.expired()) return;
        // Run from the purchase processing, the game is already running and the grant happens
        // here and now, inside the grant's save batch.
        if (IsGameRunning()) {
            if (callback) callback();
            return;
        }
        _host.StartCoroutine(waitForGameThen(callback));
    });
}

// Takes the callback by value so that the routine's frame owns it; a reference would dangle once
// the caller returns while the routine is still waiting.
engine::Routine BillingClient::waitForGameThen(Action callback) {
    auto* gameWait = CachedYield::WaitUntil([] { return IsGameRunning(); });
    co_yield gameWait;
    if (callback) callback();
}

// The callback is taken out before it is called, so it runs at most once, and one that starts
// another purchase can store a new callback without it being cleared afterwards. A moved-from
// function has no guaranteed state, hence the explicit nullptr.
void BillingClient::answer(bool success) {
    if (!_purchaseCallback) return;
    Callback callback = std::move(_purchaseCallback);
    _purchaseCallback = nullptr;
    callback(success);
}

void BillingClient::OnTransactionUpdated(const engine::StoreTransaction& transaction) {
    Debug::LogFormat("{0} : {1}", kTypeName, "OnTransactionUpdated");
    // An error decides before the state is looked at, so a transaction carrying one never reaches
    // processPurchase.
    if (transaction.error) {
        Debug::LogError(std::string(kTypeName) + " : Error\n" + *transaction.error);
        answer(false);
        return;
    }
    switch (transaction.state) {
        case engine::StoreTransactionState::Purchased:
        case engine::StoreTransactionState::Restored:
            zuSaveLedger::Trace(
                transaction.state == engine::StoreTransactionState::Purchased ? "purchased"
                                                                              : "restored",
                transaction.purchase.orderId.empty() ? transaction.transactionId
                                                     : transaction.purchase.orderId);
            // insert reports false when the id is already being processed, and the repeated
            // delivery ends here. The id leaves the set when the routine's frame is destroyed,
            // after which a new delivery is taken up again.
            if (!_inFlight.insert(transaction.transactionId).second) return;
            _host.StartCoroutine(processPurchase(transaction));
            break;
        case engine::StoreTransactionState::Deferred:
        case engine::StoreTransactionState::Failed:
            Debug::Log(std::string(kTypeName) + " : Transaction State - " +
                       engine::StoreTransactionStateName(transaction.state));
            break;
    }
}

// The transaction is passed by value because the routine outlives the store callback that
// delivered it.
engine::Routine BillingClient::processPurchase(engine::StoreTransaction transaction) {
    // Leaves the in-flight set however the routine ends, also when its owner goes.
    struct InFlight {
        BillingClient* client;
        std::weak_ptr<bool> alive;
        std::string id;
        // The frame belongs to the host and can be destroyed after the client, so the set is
        // touched only while the client is alive.
        ~InFlight() {
            if (!alive.expired()) client->_inFlight.erase(id);
        }
    } inFlight{this, _alive, transaction.transactionId};

    const engine::StorePurchaseRecord& record = transaction.purchase;
    const CUtility::CWebWrapper::Query query = {{"packageName", record.packageName},
                                                {"productId", record.productId},
                                                {"token", record.purchaseToken},
                                                {"platform", std::string(kPlatform)}};
    std::unique_ptr<engine::WebRequest> request =
        CUtility::CWebWrapper::Get(CUtility::CWebWrapper::urlBillingValidation(), query, false);
    co_yield request->SendWebRequest();

    if (request->responseCode() != 200) {
        Debug::LogErrorFormat("{0} : Response {1} - {2}", kTypeName, request->responseCode(),
                              request->text());
        // Not finished: the store delivers it again at the next connection.
        answer(false);
        co_return;
    }
    // The answer is no longer needed, so the request is released before a wait that can last as
    // long as the game takes to start.
    request.reset();

    // Granted only once the game controller has started.
    auto* gameWait = CachedYield::WaitUntil([] { return IsGameRunning(); });
    co_yield gameWait;
    // A save batch still open (a save in flight) ends first: batches do not nest.
    while (engine::PlayerPrefs::inBatch())
        co_yield nullptr;

    if (!grant(transaction)) {
        answer(false);
        co_return;
    }
    // A ledger with "grant-saved" but no "grant-finished" shows a run that stopped between the
    // two. The next delivery then finds the order granted and only finishes it.
    zuSaveLedger::Trace("grant-saved", transaction.transactionId);
    store().FinishTransaction(transaction.transactionId);
    zuSaveLedger::Trace("grant-finished", transaction.transactionId);

    // The id stays in the in-flight set during this pause, so a delivery arriving meanwhile is
    // still ignored.
    co_yield CachedYield::WaitForSecondsRealtime(kAnswerDelaySeconds);
    answer(true);
    CUtility::CAudioPlayer::PlaySfx(kBillingSfx);
}

// True means the transaction may be finished, whether it was granted now or earlier; false means
// it must stay with the store.
bool BillingClient::grant(const engine::StoreTransaction& transaction) {
    // An empty order id falls back to the transaction id. The choice must come out the same for
    // every delivery, because the saved key is built from it.
    const std::string& orderId = transaction.purchase.orderId.empty()
                                     ? transaction.transactionId
                                     : transaction.purchase.orderId;
    if (IsOrderGranted(orderId)) {
        Debug::LogFormat("{0} : {1} was granted before; finishing it", kTypeName, orderId);
        return true;
    }
    try {
        engine::PlayerPrefs::Batch batch("grant");
        if (const auto it = _onPurchased.find(transaction.productId); it != _onPurchased.end()) {
            const PurchaseEvent event = it->second;  // an action may change the map
            event();
        }
        zuSaveLedger::Trace("grant-applied", orderId);
        // Written in the same batch as the product's effects, so both are stored or neither is.
        // The immediate save has to follow the purchase event, to pick up the values it changed,
        // and come before the commit.
        engine::PlayerPrefs::SetBool(std::string(SAVE_KEY_GRANTED_ORDER) + orderId, true);
        if (_immediateSave) _immediateSave();
        batch.Commit();
        return true;
    } catch (const std::exception& e) {
        // The batch rolled back: nothing of the grant is stored and the transaction stays with
        // the store, which delivers it again at the next connection.
        Debug::LogErrorFormat("{0} : the grant of {1} could not be saved - {2}", kTypeName, orderId,
                              e.what());
        return false;
    }
}

// Only logs how the request went; the restored transactions themselves arrive through
// OnTransactionUpdated.
void BillingClient::OnRestoreTransactionsComplete(const engine::StoreRestoreResult& result) {
    Debug::LogFormat("{0} : {1}", kTypeName, "OnRestoreTransactionsComplete");
    if (result.success) {
        Debug::Log(std::string(kTypeName) + " : " + result.requestId + " is succeeded");
    } else {
        Debug::LogError(std::string(kTypeName) + " : " + result.requestId + " is failed\n" +
                        result.json);
    }
}
