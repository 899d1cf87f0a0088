// The shipped shop floor in the game screen, run headless as the game runs it.

#include <gtest/gtest.h>

#include <string>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "core/economy/zuWorker.h"
#include "core/floor/zuCustomerManager.h"
#include "core/floor/zuCustomerQueue.h"
#include "core/floor/zuShopFloor.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/panels/zuGameScreenLayout.h"
#include "ui/tree/CTreeUIRoot.h"

namespace {

// Open builds the screen, then the game, then the floor. The order matters: the game takes the
// screen's tree, and the floor takes the screen's slots and the game's current mart.
class ShopFloorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Preferences and pools are static state that outlives a fixture, so they are reset both
        // before and after a test.
        engine::PlayerPrefs::Close();
        engine::Pools::Clear();
    }
    void TearDown() override {
        engine::Pools::Clear();
        UiTest::TearDown();
        engine::PlayerPrefs::Close();
    }

    void Open(std::uint32_t seed) {
        // Seeded before anything is built, so that random draws made while building repeat as
        // well.
        engine::Random::InitState(seed);
        screen = zuGameScreenLayout::Build(data);
        engine::GameObject* g = engine::GameObject::Create("Game");
        game = g->AddConfigured<zuGame>([&](zuGame& c) {
            c.Configure(data);
            c._uiRoot = screen.tree;
        });
        floor = zuShopFloor::Build(data, screen.workerSlots, screen.queueSlots, screen.customers,
                                   game->currentMart());
        engine::Engine::RunFrames(1);  // the panel tree enters the game screen
        ASSERT_TRUE(game->Load());
    }
    // Counts active and idle customers over the templates' pools. One that has left and waits for
    // reuse still counts, so the sum shows how many were made, not how many are on the floor now.
    int Customers() const {
        int n = 0;
        for (const auto& t : floor.manager->_customerTemplates) {
            engine::ObjectPool& pool = engine::Pools::For(t);
            n += pool.countActive() + pool.countInactive();
        }
        return n;
    }
    std::string Gold() { return game->player()->status().gold.text(); }

    const zuGameData& data = zuGameData::Current();
    // The screen, the game and the floor are filled in by Open; until then game is null.
    zuGameScreenLayout::Screen screen;
    zuGame* game = nullptr;
    zuShopFloor::Floor floor;
};

TEST_F(ShopFloorTest, TheFirstWorkerServesItsLineAndCustomersAreReused) {
    Open(11);
    ASSERT_EQ(floor.workers.size(), data.workers.size());
    int hiredAtStart = 0;
    for (std::size_t i = 0; i < data.workers.size(); ++i) {
        EXPECT_EQ(floor.workers[i]->isHired(), data.workers[i].hiredAtStart);
        hiredAtStart += data.workers[i].hiredAtStart ? 1 : 0;
    }
    // workerCount covers only the hired workers, not all those placed on the floor.
    ASSERT_EQ(game->currentMart()->workerCount(), hiredAtStart);
    engine::Engine::RunFor(60);
    EXPECT_NE(Gold(), "0");
    for (std::size_t i = 0; i < floor.queues.size(); ++i) {
        // Queues and workers share their index: queue i belongs to worker i.
        if (!data.workers[i].hiredAtStart) {
            EXPECT_EQ(floor.queues[i]->Count(), 0) << "nobody lines up at an empty counter";
        }
    }
    EXPECT_LT(floor.manager->_extraCustomer, 1.0f);
    // About sixty customers came in a minute; the pool made only the few on the floor at once.
    EXPECT_LE(Customers(), data.queue.maxAmount + 8);
}

TEST_F(ShopFloorTest, TheSameSeedPlaysTheSameMinute) {
    Open(5);
    engine::Engine::RunFor(30);
    const std::string first = Gold();
    ASSERT_NE(first, "0");
    // Two complete games run inside one test, so the fixture is taken down and set up by hand. The
    // second run must not see the first one's save or its pooled customers.
    TearDown();
    SetUp();
    Open(5);
    engine::Engine::RunFor(30);
    EXPECT_EQ(Gold(), first);
}

TEST_F(ShopFloorTest, AHiredWorkerGetsALineAndSells) {
    Open(3);
    zuWorker* second = floor.workers[1];
    ASSERT_FALSE(second->isHired());
    // Far more gold than the start provides, so the price cannot be what stops the hire.
    game->player()->status().gold.setValue(BigInteger::Parse("1000000000000"));
    ASSERT_TRUE(game->currentMart()->TryHire(*second));
    EXPECT_TRUE(second->gameObject().activeInHierarchy());
    engine::Engine::RunFor(20);
    bool isCrit = false;
    const BigInteger price = second->GetSellPrice(false, isCrit);
    // Read after the 20 s in which both counters sold, so that only later sales count towards the
    // difference. One sale by the second worker is enough to pass.
    const BigInteger before = game->player()->status().gold.value();
    // Its line fills while both counters sell; with the first counter stopped, the gold still
    // grows by the second's sales.
    floor.workers[0]->StopAutoSell();
    engine::Engine::RunFor(10);
    EXPECT_GE(game->player()->status().gold.value() - before, price);
}

}  // namespace
