#include "platform/services/StoreService.h"

#include <openssl/rand.h>

#include <cstdio>
#include <exception>

#include "platform/app/Application.h"
#include "platform/app/DataDirectory.h"
#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "token/PurchaseToken.h"

namespace engine {

namespace {

using nlohmann::json;

// Twelve random bytes become 24 hex digits after the prefix, 29 characters in all; bytes 10 and
// 255 give "0aff". Throws when no random bytes can be had, which answerChoice turns into a failed
// transaction.
std::string NewOrderId() {
    unsigned char bytes[12];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    std::string id = "IDLE.";
    // Two digits and the terminating null.
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        id += hex;
    }
    return id;
}

// State and error are not written, since only purchased transactions are stored. The product id is
// written once and FromJson copies it back into the purchase.
json ToJson(const StoreTransaction& t) {
    return {{"transactionId", t.transactionId},
            {"productId", t.productId},
            {"orderId", t.purchase.orderId},
            {"packageName", t.purchase.packageName},
            {"token", t.purchase.purchaseToken}};
}

std::optional<StoreTransaction> FromJson(const json& j) {
    if (!j.is_object()) return std::nullopt;
    StoreTransaction t;
    for (auto [field, target] :
         {std::pair{"transactionId", &t.transactionId}, std::pair{"productId", &t.productId},
          std::pair{"orderId", &t.purchase.orderId},
          std::pair{"packageName", &t.purchase.packageName},
          std::pair{"token", &t.purchase.purchaseToken}}) {
        const auto it = j.find(field);
        // Unlike the notification texts, all five fields are required; one that is missing or not
        // a string rejects the entry.
        if (it == j.end() || !it->is_string()) return std::nullopt;
        *target = it->get<std::string>();
    }
    // FinishTransaction finds entries by this id, so an empty one is not accepted.
    if (t.transactionId.empty()) return std::nullopt;
    t.purchase.productId = t.productId;
    return t;
}

}  // namespace

const char* StoreTransactionStateName(StoreTransactionState state) {
    switch (state) {
        case StoreTransactionState::Purchased:
            return "Purchased";
        case StoreTransactionState::Restored:
            return "Restored";
        case StoreTransactionState::Deferred:
            return "Deferred";
        case StoreTransactionState::Failed:
            return "Failed";
    }
    // Reached by a value outside the states handled above, such as one cast from an integer.
    return "Unknown";
}

StoreService::Config StoreService::ConfigFromSettings() {
    Config config;
    try {
        config.transactionsFile = DataDirectory::File(kTransactionsFileName);
    } catch (const DataDirectoryError& e) {
        // Without a data directory nothing is kept across runs; the service still answers.
        Log::Error(std::string("services: ") + e.what());
    }
    config.packageName = Application::identifier();
    config.failConnect = Settings::GetBool("store.fail_connect", false);
    const std::string secretFile = Settings::Get("store.token_secret_file");
    if (secretFile.empty()) {
        Log::Warning("store: no store.token_secret_file; purchase tokens will not verify");
    } else {
        // An exception while reading is logged and the secret keeps its default, so the store
        // still starts.
        try {
            config.secret = idlemart::token::ReadSecretFile(secretFile);
        } catch (const std::exception& e) {
            Log::Error(std::string("store: ") + e.what() + "; purchase tokens will not verify");
        }
    }
    return config;
}

namespace {
std::shared_ptr<PurchasePresenter>& DefaultPurchasePresenter() {
    // Created on first use, so it can be set before or after other static objects exist.
    static std::shared_ptr<PurchasePresenter> presenter;
    return presenter;
}
}  // namespace

// Affects services constructed afterwards and later SetPresenter(nullptr) calls; a service that
// already has a presenter keeps it.
void StoreService::SetDefaultPresenter(std::shared_ptr<PurchasePresenter> presenter) {
    DefaultPurchasePresenter() = std::move(presenter);
}

StoreService::StoreService(Config config)
    : _config(std::move(config)), _file(_config.transactionsFile, DataFile::StoreTransactions) {
    SetPresenter(nullptr);
}

StoreService::~StoreService() {
    *_alive = false;
}

void StoreService::SetPresenter(std::shared_ptr<PurchasePresenter> presenter) {
    if (!presenter) presenter = DefaultPurchasePresenter();
    // The given presenter comes first, then the process-wide default, then a new scripted one.
    // _presenter is therefore set from construction on, and AddPayment uses it without a check.
    _presenter = presenter ? std::move(presenter) : std::make_shared<ScriptedPurchasePresenter>();
}

void StoreService::Connect(ConnectAnswer answer) {
    _answers.Post([this, answer = std::move(answer)] {
        if (_config.failConnect) {
            _connected = false;
            if (answer)
                answer(false, "BillingUnavailable: the store is switched off (store.fail_connect)");
            return;
        }
        // The products are in place before the store counts as connected and before the answer
        // runs, so the caller can buy from within its callback. Bad product data is logged and
        // leaves an empty list, but the connection still succeeds.
        loadProducts();
        _connected = true;
        if (answer) answer(true, {});
    });
}

void StoreService::loadProducts() {
    // Each connect rebuilds the list, so pointers from findProduct do not outlast it.
    _products.clear();
    // Product text in the configuration takes precedence over the resource.
    std::string text = _config.productsJson;
    if (text.empty()) {
        const auto asset = Resources::Load<TextAsset>(kProductsResource);
        if (!asset) {
            Log::Error("store: no product data (" + std::string(kProductsResource) + ")");
            return;
        }
        text = std::string(asset->text());
    }
    const json data = json::parse(text, nullptr, false);
    // Missing and malformed lists share the error below. The key is checked first because
    // operator[] on a const object requires it to exist. `list` points into `data`, which has to
    // outlive it.
    const json* list = data.is_object() && data.contains("products") ? &data["products"] : nullptr;
    if (!list || !list->is_array()) {
        Log::Error("store: product data: expected an object with an array \"products\"");
        return;
    }
    auto localize = [this](const std::string& key) {
        // Without a localize function the key itself becomes the visible text.
        return _config.localize ? _config.localize(key) : key;
    };
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        StoreProduct product;
        bool ok = entry.is_object();
        for (auto [field, target] :
             {std::pair{"id", &product.id}, std::pair{"title", &product.title},
              std::pair{"description", &product.description}, std::pair{"price", &product.price}}) {
            // The first bad field ends the checks, so an entry logs at most one field error.
            if (!ok) break;
            const auto it = entry.find(field);
            ok = it != entry.end() && it->is_string() && !it->get<std::string>().empty();
            if (ok)
                *target = it->get<std::string>();
            else
                Log::Error("store: product data: entry " + std::to_string(i) + ": field \"" +
                           field + "\" missing or not a text");
        }
        // A bad entry is left out alone; the ones after it are still read.
        if (!ok) continue;
        product.title = localize(product.title);
        product.description = localize(product.description);
        _products.push_back(std::move(product));
    }
}

const StoreProduct* StoreService::findProduct(std::string_view id) const {
    // With duplicate ids the first entry in the product data wins.
    for (const StoreProduct& p : _products) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

void StoreService::AddPayment(std::string_view productId) {
    // Copied, because the callbacks below run after the caller's view may have ended.
    const std::string id(productId);
    const StoreProduct* product = _connected ? findProduct(id) : nullptr;
    if (!product) {
        const std::string why = _connected ? "ItemUnavailable: no product " + id
                                           : "ServiceDisconnected: the store is not connected";
        _answers.Post([this, id, why] {
            deliver({.transactionId = {},
                     .state = StoreTransactionState::Failed,
                     .productId = id,
                     .error = why,
                     .purchase = {}});
        });
        return;
    }
    // The presenter may answer after this service has gone. The weak reference has expired by then
    // and the choice is dropped before `this` is used.
    std::weak_ptr<bool> alive = _alive;
    // The callback keeps the id and not the product pointer, as a reconnect may rebuild the list
    // before the player answers.
    _presenter->Present(*product, [this, alive, id](PurchaseChoice choice) {
        if (alive.expired()) return;
        // The player's answer reaches the game on a later frame, as the store's would.
        _answers.Post([this, id, choice] { answerChoice(id, choice); });
    });
}

void StoreService::answerChoice(const std::string& productId, PurchaseChoice choice) {
    StoreTransaction t;
    t.productId = productId;
    // Cancelling and a failed payment both end as Failed and differ only in the error text.
    // Nothing is stored for them.
    if (choice != PurchaseChoice::Buy) {
        t.state = StoreTransactionState::Failed;
        t.error = choice == PurchaseChoice::Cancel
                      ? "UserCanceled: the player cancelled the purchase"
                      : "Error: the payment did not go through";
        deliver(std::move(t));
        return;
    }
    try {
        t.transactionId = NewOrderId();
    } catch (const std::exception& e) {
        t.state = StoreTransactionState::Failed;
        t.error = std::string("Error: ") + e.what();
        deliver(std::move(t));
        return;
    }
    t.state = StoreTransactionState::Purchased;
    // One id serves as transaction id and order id, and the token is made from it together with
    // the package and product.
    t.purchase = {.orderId = t.transactionId,
                  .packageName = _config.packageName,
                  .productId = productId,
                  .purchaseToken = idlemart::token::MakePurchaseToken(
                      _config.secret, _config.packageName, productId, t.transactionId)};
    // Stored before it is delivered: if the program ends between the two steps, the purchase is
    // still in the file and a later restore delivers it.
    if (!store(t)) {
        // Not kept, so not charged: the player is told the purchase failed.
        t.state = StoreTransactionState::Failed;
        t.error = "Error: the store could not record the purchase";
    }
    deliver(std::move(t));
}

bool StoreService::store(const StoreTransaction& transaction) {
    // The file is the only copy of the list, so it is read afresh, extended and rewritten whole.
    json list = _file.Read(json::array());
    list.push_back(ToJson(transaction));
    return _file.Write(list);
}

void StoreService::deliver(StoreTransaction transaction) {
    // Without a handler the transaction is not lost: a purchase remains in the file until it is
    // finished.
    if (_onTransaction) _onTransaction(transaction);
}

void StoreService::RestoreCompletedTransactions() {
    // Counted up before use, so a service's first request is "restore-1". The callback gets the
    // same id, which lets the caller match it to a request.
    const std::string requestId = "restore-" + std::to_string(++_restoreRequests);
    if (!_connected) {
        _answers.Post([this, requestId] {
            if (_onRestore) {
                _onRestore({false, requestId,
                            json{{"requestId", requestId},
                                 {"success", false},
                                 {"error", "ServiceDisconnected"}}
                                .dump()});
            }
        });
        return;
    }
    _answers.Post([this, requestId] {
        // A snapshot: a handler may call FinishTransaction, which rewrites the file, without
        // changing this loop or the count reported below.
        const std::vector<StoreTransaction> unfinished = unfinishedTransactions();
        for (StoreTransaction t : unfinished) {
            t.state = StoreTransactionState::Restored;
            deliver(std::move(t));
        }
        if (_onRestore) {
            // Sent after the transactions. With two unfinished purchases the game gets two
            // Restored deliveries and then a result with "transactions" 2.
            _onRestore({true, requestId,
                        json{{"requestId", requestId},
                             {"success", true},
                             {"transactions", unfinished.size()}}
                            .dump()});
        }
    });
}

void StoreService::FinishTransaction(std::string_view transactionId) {
    json list = _file.Read(json::array());
    json kept = json::array();
    for (const json& entry : list) {
        const auto t = FromJson(entry);
        // Entries that cannot be parsed are kept, so finishing one purchase does not discard data
        // that belongs to another.
        if (!t || t->transactionId != transactionId) kept.push_back(entry);
    }
    // Equal sizes mean the id was unknown or already finished, and the file is left untouched.
    if (kept.size() != list.size()) _file.Write(kept);
}

std::vector<StoreTransaction> StoreService::unfinishedTransactions() const {
    std::vector<StoreTransaction> result;
    const json list = _file.Read(json::array());
    // The file holds no state, so the results carry the default one and the restore sets Restored
    // itself.
    for (const json& entry : list) {
        if (auto t = FromJson(entry)) {
            result.push_back(std::move(*t));
        } else {
            Log::Error("store: " + _file.path().string() +
                       ": an entry is not a transaction: " + entry.dump());
        }
    }
    return result;
}

void ScriptedPurchasePresenter::Present(const StoreProduct&, Answer answer) {
    PurchaseChoice choice = PurchaseChoice::Buy;
    // Scripted choices are used in order, one per call, and the setting is read only when none is
    // left. An unknown setting keeps the initial Buy.
    if (!_script.empty()) {
        choice = _script.front();
        _script.pop_front();
    } else if (auto fromSettings = ParseChoice(Settings::Get("store.purchase_answer", "buy"))) {
        choice = *fromSettings;
    }
    // Called before Present returns; AddPayment's callback queues the choice, so the game still
    // hears of it later.
    answer(choice);
}

std::optional<PurchaseChoice> ScriptedPurchasePresenter::ParseChoice(std::string_view text) {
    // The match is exact and case-sensitive: "Buy" gives nullopt.
    if (text == "buy") return PurchaseChoice::Buy;
    if (text == "cancel") return PurchaseChoice::Cancel;
    if (text == "fail") return PurchaseChoice::Fail;
    return std::nullopt;
}

}  // namespace engine
