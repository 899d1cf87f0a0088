/*
 * Checks how customer templates turn data into actors, first the tint text alone and then whole
 * customers. The tint test needs no engine and runs without the fixture. The other loads the
 * shipped data, spawns each customer on the fixture's floor and steps frames around the end of its
 * payment, following it by its parent: shop, then root, then back in the pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/floor/zuActorTemplates.h"
#include "tests/core/floor/FloorFixture.h"

namespace {

class ActorTemplatesTest : public FloorTest {};

TEST(ActorTemplatesColorTest, ReadsHexTintsAndFallsBackToWhite) {
    struct Case {
        std::string text;
        engine::Color expected;
    };
    // In "#FF8000" the middle pair is hex 80, or 128, hence 128/255. A missing hash, a short text
    // or one bad digit turns the whole colour white, with no channel kept.
    const std::vector<Case> cases = {
        {"#FF8000", {1, 128.0f / 255, 0, 1}},
        {"#ffffff", engine::Color::white()},
        {"#000000", {0, 0, 0, 1}},
        {"FF8000", engine::Color::white()},
        {"#FF80", engine::Color::white()},
        {"#GG0000", engine::Color::white()},
        {"", engine::Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zuActorTemplates::ParseColor(c.text), c.expected);
    }
}

// Every customer of the shipped data pays for its action's length and then walks off: its
// action must end in a state that neither loops nor runs on.
TEST_F(ActorTemplatesTest, ShippedCustomersPayThenLeave) {
    const zuGameData data =
        zuGameDataLoader::LoadFromDirectory(std::string(IDLEMART_SOURCE_DIR) + "/assets");
    ASSERT_FALSE(data.customers.empty());
    AddManager();
    const auto templates = zuActorTemplates::MakeCustomers(data.customers);
    ASSERT_EQ(templates.size(), data.customers.size());
    for (std::size_t i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(data.customers[i].name);
        engine::GameObject* o = engine::Pools::Spawn(templates[i], {}, {}, shop);
        auto* c = o->GetComponent<zuCustomer>();
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->spriteRenderer(), nullptr);
        EXPECT_EQ(c->spriteRenderer()->color,
                  zuActorTemplates::ParseColor(data.customers[i].color));
        ASSERT_NE(c->animator(), nullptr);
        c->Exit();
        // For an action of 0.25 s this is 15 frames: after 13 it must still pay, after 17 it must
        // be gone.
        const int payFrames = static_cast<int>(data.customers[i].actionDuration * 60);
        Frames(payFrames - 2);
        EXPECT_EQ(o->parent(), shop) << "still paying";
        Frames(4);
        EXPECT_EQ(o->parent(), root) << "walking off";
        // Enough for the 0.1 s delay and the 1 s walk, 66 frames together.
        Frames(70);
        EXPECT_TRUE(engine::Pools::For(templates[i]).IsWaiting(o));
    }
}

}  // namespace
