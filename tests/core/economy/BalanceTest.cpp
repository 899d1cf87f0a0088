// The shipped balance, played on the real shop floor with the shipped data: a new player who
// taps three times a second and buys whatever it can as soon as it can (zuAutoplay, the player of
// --autoplay) buys a first upgrade within about a minute and hires the second worker within about
// ten minutes. Times are game time on the fixed frame step.

#include <gtest/gtest.h>

#include <cstdio>

#include "core/autoplay/zuAutoplay.h"
#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "platform/random/Random.h"
#include "tests/core/floor/FloorFixture.h"

namespace {

class BalanceTest : public FloorTest {
protected:
    void SetUp() override {
        FloorTest::SetUp();
        engine::Random::FixSeed(7);
        data = zuGameDataLoader::LoadFromDirectory(std::string(IDLEMART_SOURCE_DIR) + "/assets");
        engine::GameObject* g = engine::GameObject::Create("Game");
        game = g->AddConfigured<zuGame>([&](zuGame& c) { c.Configure(data); });
        mart = game->currentMart();
        for (std::size_t i = 0; i < data.workers.size(); ++i) {
            const zuWorkerConfig& config = data.workers[i];
            zuWorker* w = AddWorker(config.name, -400.0f + 160.0f * static_cast<float>(i),
                                    config.hiredAtStart, true);
            w->Configure(config);
            mart->workers().emplace_back(w);
        }
        AddManager();
    }
    void TearDown() override {
        engine::Random::ReleaseFixedSeed();
        FloorTest::TearDown();
    }

    zuGameData data;
    zuGame* game = nullptr;
    zuMart* mart = nullptr;
};

TEST_F(BalanceTest, AFirstUpgradeWithinAMinuteAndTheSecondWorkerWithinTenMinutes) {
    zuAutoplay* autoplay =
        engine::GameObject::Create("Autoplay")->AddConfigured<zuAutoplay>([](zuAutoplay& a) {
            a._tapsPerSecond = 3;
        });
    for (double t = 0; t < 900 && autoplay->secondWorkerAt() < 0; t += 1)
        engine::Engine::RunFor(1.0);
    ASSERT_GE(autoplay->firstPurchaseAt(), 0);
    ASSERT_GE(autoplay->secondWorkerAt(), 0) << "gold " << game->player()->status().gold.text();
    std::printf("balance: first upgrade at %.1f s, second worker at %.1f s, total income %s\n",
                autoplay->firstPurchaseAt(), autoplay->secondWorkerAt(),
                game->player()->status().totalIncome.text().c_str());
    EXPECT_LE(autoplay->firstPurchaseAt(), 60.0);
    EXPECT_LE(autoplay->secondWorkerAt(), 660.0);  // "about ten minutes"
    EXPECT_GE(autoplay->secondWorkerAt(), 120.0);  // and not trivially at once
}

}  // namespace
