#pragma once
// The records of the store stand-in, shaped as a phone's billing service reports them.

#include <optional>
#include <string>

namespace engine {

// A product as the store lists it; the price is display text ("₩1,200").
struct StoreProduct {
    std::string id;
    std::string title;
    std::string description;
    std::string price;
};

// What the store hands the game for a completed purchase; the token is what the game server
// verifies.
struct StorePurchaseRecord {
    std::string orderId;
    std::string packageName;
    std::string productId;
    std::string purchaseToken;
};

enum class StoreTransactionState { Purchased = 0, Restored = 1, Deferred = 2, Failed = 3 };

const char* StoreTransactionStateName(StoreTransactionState state);

struct StoreTransaction {
    std::string transactionId;
    StoreTransactionState state = StoreTransactionState::Purchased;
    std::string productId;
    std::optional<std::string> error;  // full message; set for a cancel or a failure
    StorePurchaseRecord purchase;
};

struct StoreRestoreResult {
    bool success = false;
    std::string requestId;
    std::string json;  // the result as JSON text
};

// The player's answer to the store's confirmation.
enum class PurchaseChoice { Buy, Cancel, Fail };

}  // namespace engine
