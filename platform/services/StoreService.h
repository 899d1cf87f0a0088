#pragma once
// The store stand-in: a phone's in-app billing service on the desktop.
//
//   connect            answers on a later frame: success, or failure when store.fail_connect
//   products           from the data file "Data/products" (id, title and description as text
//                      keys, price as display text), read at connection
//   add payment        the presenter asks the player; a purchase becomes a transaction Purchased
//                      with a signed token, a cancel or failure a transaction Failed with an
//                      error; each arrives through the transaction handler on a later frame
//   restore            every unfinished transaction again, state Restored, then the result
//   finish             consumes the transaction
//
// Unfinished transactions live in a file of their own in the data directory, so erasing the
// game's save data does not erase an unfinished purchase. Tokens are signed with the secret of
// the file named by store.token_secret_file (without one, tokens are empty and the game server
// refuses them).
//
// Settings: store.fail_connect (false), store.purchase_answer (buy | cancel | fail, for the
// scripted presenter), store.token_secret_file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/PurchasePresenter.h"
#include "platform/services/ServiceAnswers.h"
#include "platform/services/StateFile.h"
#include "platform/services/StoreTypes.h"

namespace engine {

class StoreService {
public:
    static constexpr std::string_view kTransactionsFileName = "store_transactions.json";
    static constexpr std::string_view kProductsResource = "Data/products";

    struct Config {
        std::filesystem::path transactionsFile;
        std::string packageName;
        std::string secret;  // empty: no token verifies
        bool failConnect = false;
        // Turns the text keys of a product's title and description into the player's texts.
        std::function<std::string(std::string_view key)> localize;
        // The products' data (JSON text); empty: the data file "Data/products".
        std::string productsJson;
    };
    // The transactions file in the data directory, the application identifier, the secret and
    // the failure switch from the settings.
    static Config ConfigFromSettings();

    explicit StoreService(Config config);
    ~StoreService();
    StoreService(const StoreService&) = delete;
    StoreService& operator=(const StoreService&) = delete;

    using ConnectAnswer = std::function<void(bool success, const std::string& error)>;
    void Connect(ConnectAnswer answer);
    bool isConnected() const { return _connected; }
    const std::vector<StoreProduct>& products() const { return _products; }

    void SetTransactionHandler(std::function<void(const StoreTransaction&)> handler) {
        _onTransaction = std::move(handler);
    }
    void SetRestoreHandler(std::function<void(const StoreRestoreResult&)> handler) {
        _onRestore = std::move(handler);
    }
    // The presenter of the confirmation; the scripted one until the window sets its own.
    // none: the process-wide presenter, else a scripted one.
    void SetPresenter(std::shared_ptr<PurchasePresenter> presenter);
    // Who confirms the purchases of every store made afterwards (the window's overlay); none:
    // each its own scripted presenter.
    static void SetDefaultPresenter(std::shared_ptr<PurchasePresenter> presenter);
    PurchasePresenter& presenter() { return *_presenter; }

    void AddPayment(std::string_view productId);
    void RestoreCompletedTransactions();
    // Consumes the transaction: it is removed from the file and never delivered again.
    void FinishTransaction(std::string_view transactionId);

    // The unfinished transactions as the file holds them.
    std::vector<StoreTransaction> unfinishedTransactions() const;
    const std::filesystem::path& transactionsFile() const { return _file.path(); }

private:
    void loadProducts();
    const StoreProduct* findProduct(std::string_view id) const;
    void answerChoice(const std::string& productId, PurchaseChoice choice);
    void deliver(StoreTransaction transaction);
    bool store(const StoreTransaction& transaction);

    Config _config;
    StateFile _file;
    ServiceAnswers _answers;
    std::shared_ptr<PurchasePresenter> _presenter;
    std::function<void(const StoreTransaction&)> _onTransaction;
    std::function<void(const StoreRestoreResult&)> _onRestore;
    std::vector<StoreProduct> _products;
    bool _connected = false;
    int _restoreRequests = 0;
    // Answers of the presenter hold this; it reads false once the store has gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
