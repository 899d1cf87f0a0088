/*
 * Runs StoreService on engine frames with a scripted buyer and checks products, transactions,
 * purchase tokens and what survives in the transactions file. A test makes a store, connects it,
 * adds payments and runs frames until the handler has copied the results into `seen`. Stores made
 * in one test use the same file in the fixture's folder, which is how a second store finds the
 * purchases of the first. Connection, payment and restore are answered through callbacks, so a
 * test has to run frames before it looks at a result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>

#include "platform/services/ServiceTestSupport.h"
#include "platform/services/StoreService.h"
#include "token/PurchaseToken.h"

namespace {

using engine::PurchaseChoice;
using engine::StoreService;
using engine::StoreTransaction;
using engine::StoreTransactionState;

// Given to the store by Config() and to the token check by the tests; a token passes only when
// both sides use the same value.
constexpr const char* kSecret = "store-test-secret-0123456789";

class StoreServiceTest : public ServiceTest {
protected:
    // The "T:" prefix shows that a text went through `localize`: a raw key or a fixed text would
    // lack it. With `productsJson` left empty the store lists its shipped products.
    StoreService::Config Config(bool failConnect = false) {
        return {.transactionsFile = dir / "store_transactions.json",
                .packageName = "com.idlemart.game",
                .secret = kSecret,
                .failConnect = failConnect,
                .localize = [](std::string_view key) { return "T:" + std::string(key); },
                .productsJson = {}};
    }
    // A store with its handler recording every transaction.
    std::unique_ptr<StoreService> Make(bool failConnect = false) {
        auto store = std::make_unique<StoreService>(Config(failConnect));
        // The handler gets a reference, so the transaction is copied into `seen` to be read after
        // the callback. It captures the fixture, which therefore has to outlive the store.
        store->SetTransactionHandler([this](const StoreTransaction& t) { seen.push_back(t); });
        return store;
    }
    bool Connect(StoreService& store) {
        std::optional<bool> connected;
        store.Connect([&](bool ok, const std::string&) { connected = ok; });
        // This tests whether the optional holds a value, not the value itself, so an immediate
        // answer of false fails here too.
        EXPECT_FALSE(connected) << "a store answers on a later frame";
        RunUntil([&] { return connected.has_value(); });
        // No answer within RunUntil's five seconds of engine time, 300 frames, counts as not
        // connected.
        return connected.value_or(false);
    }
    engine::ScriptedPurchasePresenter& Scripted(StoreService& store) {
        // A cast to a reference throws std::bad_cast when the store has another presenter, so a
        // test cannot go on with the wrong one.
        return dynamic_cast<engine::ScriptedPurchasePresenter&>(store.presenter());
    }
    std::vector<StoreTransaction> seen;
};

TEST_F(StoreServiceTest, ConnectListsTheShippedProductsWithLocalisedTexts) {
    auto store = Make();
    ASSERT_TRUE(Connect(*store));
    EXPECT_TRUE(store->isConnected());
    std::set<std::string> ids;
    for (const auto& p : store->products()) {
        ids.insert(p.id);
        // For the id `promotion_type0` the expected title is "T:product_promotion_type0_title".
        EXPECT_EQ(p.title, "T:product_" + p.id + "_title");
        EXPECT_EQ(p.description, "T:product_" + p.id + "_description");
        EXPECT_TRUE(p.price.starts_with("₩")) << p.id << " " << p.price;
    }
    // Three promotions and three types in each of three categories make twelve ids. Comparing
    // whole sets catches a product too many as well as a missing one.
    std::set<std::string> expected = {"promotion_type0", "promotion_type1", "promotion_type2"};
    for (int c = 1; c <= 3; ++c)
        for (int t = 1; t <= 3; ++t)
            expected.insert("consumable_category" + std::to_string(c) + "_type" +
                            std::to_string(t));
    EXPECT_EQ(ids, expected);
}

TEST_F(StoreServiceTest, FailedConnectionOffersNothingAndPaymentsFailWithAnError) {
    auto store = Make(true);
    EXPECT_FALSE(Connect(*store));
    EXPECT_TRUE(store->products().empty());
    // The payment must still be answered, with an error, or a caller would wait for it without
    // end.
    store->AddPayment("promotion_type0");
    RunUntil([&] { return !seen.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].error.has_value());
    EXPECT_TRUE(store->unfinishedTransactions().empty());
}

TEST_F(StoreServiceTest, TheChoiceDecidesTheTransaction) {
    struct Case {
        PurchaseChoice choice;
        bool purchased;
    };
    for (const Case& c : {Case{PurchaseChoice::Buy, true}, Case{PurchaseChoice::Cancel, false},
                          Case{PurchaseChoice::Fail, false}}) {
        // A purchase stays in the file until it is finished. Without the removal, the Cancel pass
        // would load the one left by the Buy pass and find one unfinished transaction instead of
        // none.
        seen.clear();
        std::filesystem::remove(dir / "store_transactions.json");
        auto store = Make();
        ASSERT_TRUE(Connect(*store));
        // The answer is scripted before the payment is added, so it is ready when the presenter is
        // asked.
        Scripted(*store).Script(c.choice);
        store->AddPayment("consumable_category1_type2");
        EXPECT_TRUE(seen.empty()) << "the answer comes on a later frame";
        RunUntil([&] { return !seen.empty(); });
        ASSERT_EQ(seen.size(), 1u);
        const StoreTransaction& t = seen[0];
        EXPECT_EQ(t.productId, "consumable_category1_type2");
        if (c.purchased) {
            EXPECT_FALSE(t.error);
            EXPECT_EQ(t.state, StoreTransactionState::Purchased);
            EXPECT_EQ(t.purchase.productId, t.productId);
            EXPECT_EQ(t.purchase.packageName, "com.idlemart.game");
            EXPECT_TRUE(idlemart::token::VerifyPurchaseToken(
                kSecret, "com.idlemart.game", t.productId, t.purchase.purchaseToken));
            // The token is bound to its product: the same token shown for another product must be
            // refused.
            EXPECT_FALSE(idlemart::token::VerifyPurchaseToken(
                kSecret, "com.idlemart.game", "promotion_type2", t.purchase.purchaseToken));
            EXPECT_EQ(store->unfinishedTransactions().size(), 1u);
        } else {
            EXPECT_TRUE(t.error) << "a cancel or failure carries an error";
            EXPECT_TRUE(store->unfinishedTransactions().empty());
        }
    }
}

TEST_F(StoreServiceTest, UnfinishedTransactionsOutliveTheStoreUntilFinished) {
    // Kept outside the block because the first store is destroyed at its end; the second one then
    // has only the file to learn from.
    std::string id;
    {
        auto store = Make();
        ASSERT_TRUE(Connect(*store));
        store->AddPayment("promotion_type1");
        store->AddPayment("consumable_category2_type1");
        RunUntil([&] { return seen.size() == 2; });
        id = seen[0].transactionId;
        EXPECT_NE(seen[0].transactionId, seen[1].transactionId);
    }
    seen.clear();
    auto next = Make();
    ASSERT_TRUE(Connect(*next));
    std::optional<engine::StoreRestoreResult> restored;
    next->SetRestoreHandler([&](const engine::StoreRestoreResult& r) { restored = r; });
    next->RestoreCompletedTransactions();
    // Waits for the restore result and then expects both transactions in `seen`, so they have to
    // arrive no later than the result.
    RunUntil([&] { return restored.has_value(); });
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& t : seen)
        EXPECT_EQ(t.state, StoreTransactionState::Restored);
    EXPECT_TRUE(restored->success);

    // Finishing takes the first transaction out of the saved ones, and the second restore brings
    // back only the other product.
    next->FinishTransaction(id);
    seen.clear();
    // A result left from the first restore would end the next RunUntil before a single frame had
    // run.
    restored.reset();
    next->RestoreCompletedTransactions();
    RunUntil([&] { return restored.has_value(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].productId, "consumable_category2_type1");
}

TEST_F(StoreServiceTest, AnUnreadableTransactionsFileIsKeptAsideAndTheStoreStartsEmpty) {
    webtest::WriteFile(dir / "store_transactions.json", "{ not json");
    auto store = Make();
    ASSERT_TRUE(Connect(*store));
    EXPECT_TRUE(store->unfinishedTransactions().empty());
    const auto kept = KeptAside(dir.path(), "store_transactions.json");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(webtest::ReadFile(kept[0]), "{ not json");
    // The store has to work normally after the damage. No choice is scripted here, and the payment
    // still ends as a purchase, as the count of one shows.
    store->AddPayment("promotion_type0");
    RunUntil([&] { return !seen.empty(); });
    EXPECT_EQ(store->unfinishedTransactions().size(), 1u);
}

TEST_F(StoreServiceTest, BadProductEntriesAreSkippedWithTheRest) {
    // Only `a` is complete: `b` has no description and the title of `c` is a number. A bad entry
    // drops out alone and does not reject the list.
    auto config = Config();
    config.productsJson =
        R"({"products": [{"id": "a", "title": "t", "description": "d", "price": "₩1"},
                         {"id": "b", "title": "t", "price": "₩1"},
                         {"id": "c", "title": 5, "description": "d", "price": "₩1"}]})";
    StoreService store(config);
    ASSERT_TRUE(Connect(store));
    ASSERT_EQ(store.products().size(), 1u);
    EXPECT_EQ(store.products()[0].id, "a");
}

TEST_F(StoreServiceTest, NoSecretGivesTokensThatNeverVerify) {
    auto config = Config();
    config.secret.clear();
    // Made directly, because Make() always uses the standard configuration; the handler therefore
    // has to be set here.
    StoreService store(config);
    store.SetTransactionHandler([this](const StoreTransaction& t) { seen.push_back(t); });
    ASSERT_TRUE(Connect(store));
    store.AddPayment("promotion_type0");
    RunUntil([&] { return !seen.empty(); });
    // The payment is still delivered without a secret; only its token is worthless to a check made
    // with `kSecret`.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(idlemart::token::VerifyPurchaseToken(
        kSecret, "com.idlemart.game", "promotion_type0", seen[0].purchase.purchaseToken));
}

}  // namespace
