/*
 * Checks the player's gold, jars and their saving against an in-memory store. Gold passes through
 * setValue, which also keeps the running total income, and a jar splits its amount into a free and
 * a purchased stock. Loading has two outcomes for bad data: unreadable gold alone becomes zero,
 * while other unreadable values reset the whole status. The store is shared by the process, so it
 * is closed around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/economy/zuPlayer.h"
#include "platform/save/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

class PlayerTest : public testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }  // a fresh in-memory store
    void TearDown() override { PlayerPrefs::Close(); }
    zuPlayer player;
    // Refers into the player above and so must stay declared after it, since members are
    // initialised in order of declaration.
    zuPlayerStatus& status = player.status();
};

// Only the rises count: 0 to 100 and 100 to 150 make 150, and the fall to 20 takes nothing away.
// beforeGold ends at the latest amount, so the next rise is measured from 20.
TEST_F(PlayerTest, GainsAddToTotalIncomeAndSpendingNeverLowersIt) {
    status.gold.setValue(BigInteger(100));
    status.gold.setValue(BigInteger(150));
    EXPECT_EQ(status.totalIncome.text(), "150");
    status.gold.setValue(BigInteger(20));
    EXPECT_EQ(status.totalIncome.text(), "150");
    EXPECT_EQ(status.beforeGold.text(), "20");
}

struct JarCase {
    std::int32_t free, purchased, newAmount, expectFree, expectPurchased;
};

class JarSpending : public testing::TestWithParam<JarCase> {};

// Setting the total spreads the difference over the two stocks. From 1 free and 5 purchased down
// to 3, the decrease of 3 takes the 1 free and then 2 purchased, leaving 0 and 3. From 1 and 1 up
// to 5, the whole increase of 3 goes to free.
TEST_P(JarSpending, FreeStockGoesFirst) {
    const JarCase& c = GetParam();
    zuPlayerItem jar;
    jar.setFreeAmount(c.free);
    jar.setPurchasedAmount(c.purchased);
    jar.setAmount(c.newAmount);
    EXPECT_EQ(jar.freeAmount(), c.expectFree);
    EXPECT_EQ(jar.purchasedAmount(), c.expectPurchased);
    EXPECT_EQ(jar.amount(), c.expectFree + c.expectPurchased);
}

INSTANTIATE_TEST_SUITE_P(Table, JarSpending,
                         testing::Values(JarCase{1, 5, 3, 0, 3},  // a decrease of 3
                                         JarCase{0, 2, 1, 0, 1}, JarCase{2, 0, 1, 1, 0},
                                         JarCase{2, 3, 4, 1, 3},     // free first
                                         JarCase{1, 1, 5, 4, 1},     // an increase goes to free
                                         JarCase{1, 2, -4, 0, 0}));  // held at 0

// The -1 is stored as 0 and not subtracted, so the total stays at the 4 purchased.
TEST_F(PlayerTest, NegativeStocksAreStoredAsZeroAndTheTotalFollows) {
    status.purpleJar.setPurchasedAmount(4);
    status.purpleJar.setFreeAmount(-1);
    EXPECT_EQ(status.purpleJar.freeAmount(), 0);
    EXPECT_EQ(status.purpleJar.amount(), 4);
    std::vector<std::int32_t> seen;
    auto watch = status.purpleJar.Subscribe([&](std::int32_t v) { seen.push_back(v); });
    status.purpleJar.setFreeAmount(2);
    // The 4 is the call made on subscribing; the 6 is 2 free plus 4 purchased, reported once for
    // the change.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 6}));
}

TEST_F(PlayerTest, ObserversAreCalledAtOnceAndEndWithTheirHandles) {
    std::vector<std::string> gold;
    std::vector<std::int32_t> goldJars;
    {
        // A null observer is allowed for a value that is not watched. The returned handles own the
        // subscriptions, so the inner block decides how long they last; dropping the result would
        // end them at once.
        auto subscriptions =
            status.Subscribe([&](const BigInteger& v) { gold.push_back(v.ToString()); }, nullptr,
                             [&](std::int32_t v) { goldJars.push_back(v); }, nullptr);
        status.gold.setValue(BigInteger(5));
        status.goldJar.setFreeAmount(2);
    }
    status.gold.setValue(BigInteger(9));  // after the handles went: nobody called
    EXPECT_EQ(gold, (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(goldJars, (std::vector<std::int32_t>{0, 2}));
}

TEST_F(PlayerTest, AFreshStoreLoadsTheInitialValues) {
    player.Load();
    EXPECT_EQ(status.name.value(), "");
    EXPECT_EQ(status.gold.text(), "0");
    EXPECT_EQ(status.totalIncome.text(), "0");
    EXPECT_EQ(status.purpleJar.amount(), 0);
    EXPECT_EQ(status.goldJar.amount(), 0);
}

TEST_F(PlayerTest, SaveAndLoadRoundTripEveryKey) {
    status.name.set("민수");
    // Thirty digits, more than 64 bits hold, so a detour through a built-in integer type on saving
    // or loading would show.
    status.gold.setValue(BigInteger::Parse("123456789012345678901234567890"));
    status.gold.setValue(BigInteger(700));  // total income keeps the large gain
    status.purpleJar.setFreeAmount(1);
    status.purpleJar.setPurchasedAmount(2);
    status.goldJar.setFreeAmount(3);
    status.goldJar.setPurchasedAmount(4);
    player.Save();
    EXPECT_EQ(PlayerPrefs::GetString(zuPlayer::SAVE_KEY_TOTAL_INCOME),
              "123456789012345678901234567890");

    // A second player is used so that the values can only come from the store. Its total income
    // stays exactly as saved: setting the loaded gold of 700 must not count as a gain.
    zuPlayer loaded;
    loaded.Load();
    EXPECT_EQ(loaded.status().name.value(), "민수");
    EXPECT_EQ(loaded.status().gold.text(), "700");
    EXPECT_EQ(loaded.status().beforeGold.text(), "700");
    EXPECT_EQ(loaded.status().totalIncome.text(), "123456789012345678901234567890");
    EXPECT_EQ(loaded.status().purpleJar.freeAmount(), 1);
    EXPECT_EQ(loaded.status().purpleJar.purchasedAmount(), 2);
    EXPECT_EQ(loaded.status().goldJar.freeAmount(), 3);
    EXPECT_EQ(loaded.status().goldJar.purchasedAmount(), 4);
}

// The values after the gold still load, so one damaged amount does not cost the player the jars.
TEST_F(PlayerTest, UnreadableGoldAloneGivesZeroGold) {
    PlayerPrefs::SetString(zuPlayer::SAVE_KEY_GOLD, "lots");
    PlayerPrefs::SetString(zuPlayer::SAVE_KEY_TOTAL_INCOME, "900");
    PlayerPrefs::SetInt32(zuPlayer::SAVE_KEY_GOLDJAR_FREE, 2);
    player.Load();
    EXPECT_EQ(status.gold.text(), "0");
    EXPECT_EQ(status.totalIncome.text(), "900");
    EXPECT_EQ(status.goldJar.amount(), 2);
}

// A plain function pointer, so the lambdas given for it cannot capture anything; they reach the
// store through PlayerPrefs.
struct ResetCase {
    const char* what;
    void (*spoil)();
};

// PlayerTest already derives from testing::Test, so the parameter is added through
// WithParamInterface. TestWithParam would bring in a second Test base.
class PlayerLoadResets : public PlayerTest, public testing::WithParamInterface<ResetCase> {};

// A stored total income (or beforeGold) that does not parse, or a key of another type, resets
// everything, including a gold amount that had loaded correctly.
TEST_P(PlayerLoadResets, EverythingToTheInitialValues) {
    // A valid save is written first and then spoiled in one place. Each good value differs from
    // its initial one, so a reset that misses a field shows.
    PlayerPrefs::SetString(zuPlayer::SAVE_KEY_NAME, "kim");
    PlayerPrefs::SetString(zuPlayer::SAVE_KEY_GOLD, "500");
    PlayerPrefs::SetString(zuPlayer::SAVE_KEY_TOTAL_INCOME, "800");
    PlayerPrefs::SetInt32(zuPlayer::SAVE_KEY_PURPLEJAR_FREE, 3);
    GetParam().spoil();
    status.goldJar.setFreeAmount(7);  // what the status held before must go too
    player.Load();
    EXPECT_EQ(status.name.value(), "") << GetParam().what;
    EXPECT_EQ(status.gold.text(), "0") << GetParam().what;
    EXPECT_EQ(status.beforeGold.text(), "0");
    EXPECT_EQ(status.totalIncome.text(), "0");
    EXPECT_EQ(status.purpleJar.amount(), 0);
    EXPECT_EQ(status.goldJar.amount(), 0);
}

// Two ways to fail: text that is no number under a text key, and text under a key that is read as
// an integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerLoadResets,
    testing::Values(ResetCase{"total income not a number",
                              [] {
                                  PlayerPrefs::SetString(zuPlayer::SAVE_KEY_TOTAL_INCOME, "12x");
                              }},
                    ResetCase{"before gold not a number",
                              [] { PlayerPrefs::SetString(zuPlayer::SAVE_KEY_BEFORE_GOLD, "?"); }},
                    ResetCase{"jar stored as text", [] {
                                  PlayerPrefs::SetString(zuPlayer::SAVE_KEY_GOLDJAR_PURCHASED, "2");
                              }}));

// The same floor as in the setters applies to a stored amount.
TEST_F(PlayerTest, ANegativeStoredJarLoadsAsZero) {
    PlayerPrefs::SetInt32(zuPlayer::SAVE_KEY_PURPLEJAR_PURCHASED, -3);
    player.Load();
    EXPECT_EQ(status.purpleJar.purchasedAmount(), 0);
}

}  // namespace
