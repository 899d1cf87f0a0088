// The actors' pictures: every state keys frames the art generator draws, the frames follow
// what the actor does (walking, paying, selling), headless nothing is decoded, and a missing
// picture leaves a plain placeholder with one warning.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/floor/zuActorTemplates.h"
#include "core/floor/zuArt.h"
#include "framework/runtime/Debug.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "tests/core/floor/FloorFixture.h"

namespace {

namespace fs = std::filesystem;

// Picture names, one per line, written into the build tree. SetUp takes the file's existence as
// the sign that pictures were generated.
const fs::path kArtList = fs::path(IDLEMART_BINARY_DIR) / "tools" / "artgen-pictures.txt";
// Named first in the search roots, ahead of the source assets. The game data itself is loaded from
// the source tree only.
const fs::path kBuildAssets = fs::path(IDLEMART_BINARY_DIR) / "assets";
const fs::path kSourceAssets = fs::path(IDLEMART_SOURCE_DIR) / "assets";

// A missing list gives an empty set, since the first getline fails, but SetUp has skipped the test
// before that can matter. Blank lines are dropped so that an empty name never counts as a picture.
std::set<std::string> GeneratedPictures() {
    std::set<std::string> names;
    std::ifstream in(kArtList);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

class ActorArtTest : public FloorTest {
protected:
    // The skip leaves SetUp at once, so without pictures the data stays empty and no test body
    // runs. TearDown still runs then, which is why it undoes only things that are harmless to
    // reset twice.
    void SetUp() override {
        FloorTest::SetUp();
        if (!fs::exists(kArtList)) GTEST_SKIP() << "the art generator has not run";
        engine::Resources::SetSearchRoots({kBuildAssets, kSourceAssets});
        // Done after the roots change, so no picture found under earlier roots is handed out
        // again.
        zuArt::Reset();
        data = zuGameDataLoader::LoadFromDirectory(kSourceAssets);
    }
    void TearDown() override {
        // Withdraws the choice a test made with true or false. Left in place it would carry over
        // into the next test, as it is not part of the fixture object.
        zuArt::SetDecodeTextures(std::nullopt);
        zuArt::Reset();
        engine::Resources::Reset();
        FloorTest::TearDown();
    }

    // Name of the picture on the actor's "Sprite" child, which must exist. A missing renderer or
    // an empty one gives "", which fails the comparisons in the tests instead of crashing them.
    static std::string Showing(engine::GameObject* actor) {
        const auto* renderer = actor->FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
        return renderer && renderer->sprite ? renderer->sprite->name() : "";
    }
    // Name of the state playing on layer 0, the one layer these tests look at.
    static std::string State(engine::GameObject* actor) {
        return actor->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }

    // Loaded afresh for each test.
    zuGameData data;
};

// Compares the names the controllers key with the generator's own list, so a renamed picture or a
// frame too many shows up here and not as a placeholder in the game.
TEST_F(ActorArtTest, EveryStateKeysFramesTheGeneratorDraws) {
    const std::set<std::string> pictures = GeneratedPictures();
    // Customers and workers go through the same checks. They differ only in how the frames are
    // derived: from the sprite path for a customer, from the whole data row for a worker.
    std::vector<zuActorTemplates::Frames> actors;
    for (const auto& c : data.customers)
        actors.push_back(zuActorTemplates::CustomerFrames(c.sprite));
    for (const auto& w : data.workers)
        actors.push_back(zuActorTemplates::WorkerFrames(w));
    // With no actors the loop below would check nothing and the test would pass.
    ASSERT_FALSE(actors.empty());
    // What one state should key: its name, the part its picture names must contain, and how many
    // frames it has.
    struct Expected {
        std::string state;
        std::string kind;
        std::size_t frames;
    };
    for (const auto& frames : actors) {
        SCOPED_TRACE(frames.base);
        EXPECT_TRUE(pictures.count(frames.base));
        // 0.3 s is the action's length. Both action frames must therefore start before 0.3 s, as
        // the time checks below demand.
        const auto controller = zuActorTemplates::Controller("Actor", 0.3f, &frames);
        // The action's part of the name comes from the frames, so the same row matches "_pay_" for
        // a customer and "_sell_" for a worker.
        const std::vector<Expected> expected = {
            {"Idle", "_idle_", 2}, {"Walk", "_walk_", 4}, {"Act", "_" + frames.act + "_", 2}};
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.state);
            const engine::AnimatorState* state = controller->FindState(e.state);
            // An assertion and not an expectation, because the state is dereferenced right after.
            ASSERT_NE(state, nullptr);
            EXPECT_EQ(state->clip.spritePath, "Sprite");
            ASSERT_EQ(state->clip.sprites.size(), e.frames);
            // Starts below zero so that a first key at time 0 passes. From then on each key must
            // be strictly later than the one before, so two frames can't share a moment.
            float last = -1;
            for (const engine::SpriteKey& key : state->clip.sprites) {
                ASSERT_NE(key.sprite, nullptr);
                EXPECT_TRUE(pictures.count(key.sprite->name())) << key.sprite->name();
                EXPECT_NE(key.sprite->name().find(e.kind), std::string::npos) << key.sprite->name();
                EXPECT_GT(key.time, last);
                // A key at the very end of the clip would get no time on screen.
                EXPECT_LT(key.time, state->clip.length);
                last = key.time;
            }
        }
    }
}

TEST_F(ActorArtTest, ACustomerWalksInWaitsPaysAndWalksOffWithItsFrames) {
    ASSERT_FALSE(data.customers.empty());
    // The manager holds the customer root, where the customer is expected to go once it has paid.
    AddManager();
    const auto customerArt = zuActorTemplates::MakeCustomer(data.customers[0]);
    engine::GameObject* actor = engine::Pools::Spawn(customerArt, {}, {}, shop);
    auto* customer = actor->GetComponent<zuCustomer>();
    // No frame has run yet, so a spawned customer must show its first idle picture from the start.
    EXPECT_EQ(Showing(actor), data.customers[0].sprite + "_idle_0");

    customer->Move({0, 300}, 0, 0.5f, engine::Ease::Linear, engine::Ease::Linear);
    // The walk takes 0.5 s, which is 30 frames at 60 per second. Frame 5 is well inside it, and
    // the 40 frames further down bring the total to 45, safely past the arrival.
    Frames(5);
    EXPECT_EQ(State(actor), "Walk");
    EXPECT_NE(Showing(actor).find("_walk_"), std::string::npos) << Showing(actor);
    Frames(40);
    ASSERT_TRUE(customer->isReady());
    EXPECT_EQ(State(actor), "Idle");
    EXPECT_NE(Showing(actor).find("_idle_"), std::string::npos) << Showing(actor);

    customer->Exit();
    // The trigger needs a frame to be taken up before the state can be read.
    Frames(2);
    EXPECT_EQ(State(actor), "Act");
    EXPECT_NE(Showing(actor).find("_pay_"), std::string::npos) << Showing(actor);
    // The payment's length in frames plus a margin of 5. An action of 0.25 s would give 15 + 5 =
    // 20 frames, on top of the 2 already run.
    Frames(static_cast<int>(data.customers[0].actionDuration * 60) + 5);
    // The change of parent from the shop to the root marks the end of the payment.
    EXPECT_EQ(actor->parent(), root) << "walking off";
    EXPECT_EQ(State(actor), "Walk");
    EXPECT_NE(Showing(actor).find("_walk_"), std::string::npos) << Showing(actor);
}

TEST_F(ActorArtTest, AWorkerSellsWithItsFramesThenStandsIdleAgain) {
    ASSERT_FALSE(data.workers.empty());
    engine::GameObject* object = engine::GameObject::CreateUI("Worker", shop);
    // Dresses a bare object, with no zuWorker on it, so only the animator and its trigger drive
    // the pictures.
    zuActorTemplates::Dress(object, "worker", zuActorTemplates::WorkerFrames(data.workers[0]), 0.3f,
                            true);
    auto* animator = object->GetComponent<engine::Animator>();
    Frames(1);
    EXPECT_EQ(Showing(object), "Sprites/" + data.workers[0].name + "_idle_0");
    animator->SetTrigger("Action");
    Frames(1);
    EXPECT_EQ(Showing(object), "Sprites/" + data.workers[0].name + "_sell_0");
    // The action lasts 0.3 s, or 18 frames. This makes 13 frames since the trigger, about 0.22 s,
    // so the second of the two sell pictures is up. Ten more make 23, past the end, and the state
    // is back to Idle.
    Frames(12);
    EXPECT_EQ(Showing(object), "Sprites/" + data.workers[0].name + "_sell_1");
    Frames(10);
    EXPECT_EQ(State(object), "Idle");
    EXPECT_NE(Showing(object).find("_idle_"), std::string::npos) << Showing(object);
}

// Headless the pictures are only looked up: no texture decoded, nothing in the resource
// cache. In the window they decode at the size the layout gives them.
TEST_F(ActorArtTest, HeadlessDecodesNothingAndTheWindowDecodesAtTheLayoutSize) {
    // Taken before any lookup, so the comparison below covers the templates, the controller and
    // the direct load together.
    const std::size_t cachedBefore = engine::Resources::cachedAssets();
    // Building the templates and the controller is what looks the pictures up. Their contents are
    // checked in the other tests.
    const auto templates = zuActorTemplates::MakeCustomers(data.customers);
    const zuActorTemplates::Frames worker = zuActorTemplates::WorkerFrames(data.workers[0]);
    const auto controller = zuActorTemplates::Controller("Worker", 0.3f, &worker);
    const auto headless = zuArt::Load(worker.base, worker.size, zuArt::kFeetPivot);
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->texture(), nullptr);
    // The sprite's size is in world units, so the layout size in pixels is divided by the pixels
    // per unit.
    EXPECT_EQ(headless->size(), worker.size / engine::Sprite::kDefaultPixelsPerUnit);
    EXPECT_EQ(engine::Resources::cachedAssets(), cachedBefore);

    // Load hands out the same sprite for a repeated request, so the ones made without textures
    // must go before decoding is switched on.
    zuArt::Reset();
    // Overrides the headless default, which lets a test without a window take the window's path.
    zuArt::SetDecodeTextures(true);
    const std::vector<zuActorTemplates::Frames> actors = {
        zuActorTemplates::CustomerFrames(data.customers[0].sprite), worker};
    for (const auto& frames : actors) {
        SCOPED_TRACE(frames.base);
        const auto sprite = zuArt::Load(frames.base, frames.size, zuArt::kFeetPivot);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture(), nullptr);
        // The texture is exactly as large as the layout asks, one texel per layout pixel.
        EXPECT_EQ(sprite->texture()->width(), static_cast<int>(frames.size.x));
        EXPECT_EQ(sprite->texture()->height(), static_cast<int>(frames.size.y));
        EXPECT_EQ(sprite->pivot(), zuArt::kFeetPivot);
        // Compares pointers: a second request with the same name, size and pivot must not decode
        // again.
        EXPECT_EQ(zuArt::Load(frames.base, frames.size, zuArt::kFeetPivot), sprite) << "shared";
    }
}

// Headless the placeholder is a sprite without a texture, like every sprite there; in the
// window it is a plain box of the layout size the renderer can draw.
TEST_F(ActorArtTest, WithoutThePicturesActorsKeepAPlainPlaceholderAndOneWarningIsLogged) {
    // A directory with nothing in it makes every picture missing, whatever the generator has
    // drawn.
    const fs::path empty = fs::temp_directory_path() / "idlemart-no-art";
    fs::create_directories(empty);
    engine::Resources::SetSearchRoots({empty});
    AddManager();
    // The switch is shared by the whole process, so its value is kept and put back at the end. It
    // has to be on for the warning to reach the capture.
    const bool showLog = CUtility::Debug::showLog();
    CUtility::Debug::SetShowLog(true);
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        // Each pass must start as if nothing had been looked up. Otherwise the second one would
        // meet the first one's placeholders and its already given warning, and count none.
        zuArt::Reset();
        zuArt::SetDecodeTextures(window);
        // Made anew in each pass, so the count below covers one mode and not the sum of both.
        LogCapture log;
        const auto customerArt = zuActorTemplates::MakeCustomer(data.customers[0]);
        engine::GameObject* customer = engine::Pools::Spawn(customerArt, {}, {}, shop);
        engine::GameObject* worker = engine::GameObject::CreateUI("Worker", shop);
        zuActorTemplates::Dress(worker, "worker", zuActorTemplates::WorkerFrames(data.workers[0]),
                                0.3f, true);
        // Both actors are sent through their actions, so pictures of several states are missed and
        // still only one warning may come out. Thirty frames are 0.5 s, longer than the worker's
        // 0.3 s action.
        worker->GetComponent<engine::Animator>()->SetTrigger("Action");
        customer->GetComponent<zuCustomer>()->Exit();
        Frames(30);

        const std::vector<std::pair<engine::GameObject*, engine::Vector2>> actors = {
            {customer, zuActorTemplates::kCustomerSize}, {worker, zuActorTemplates::kWorkerSize}};
        for (const auto& [actor, size] : actors) {
            SCOPED_TRACE(actor->name());
            const auto* renderer =
                actor->FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(renderer->sprite, nullptr) << "a plain box of the layout size stands in";
            // The rectangle is in pixels, unlike size(), so it is compared with the layout size
            // directly.
            EXPECT_EQ(renderer->sprite->rect().width, size.x);
            EXPECT_EQ(renderer->sprite->rect().height, size.y);
            if (!window) {
                EXPECT_EQ(renderer->sprite->texture(), nullptr);
                // Without a texture there are no pixels to look at.
                continue;
            }
            ASSERT_NE(renderer->sprite->texture(), nullptr);
            EXPECT_EQ(renderer->sprite->texture()->width(), static_cast<int>(size.x));
            EXPECT_EQ(renderer->sprite->texture()->height(), static_cast<int>(size.y));
            const SDL_Surface* surface = renderer->sprite->texture()->surface();
            // First pixel of the surface, read as four bytes with red first and alpha last. The
            // box is one plain colour, so one pixel speaks for it.
            const auto* pixel = static_cast<const std::uint8_t*>(surface->pixels);
            EXPECT_EQ(pixel[3], 255) << "opaque";
            EXPECT_LT(pixel[0], 255) << "grey, so an untinted box shows on a light floor";
        }
        int warnings = 0;
        // Each matching line adds one, however often the name occurs in it.
        for (const std::string& line : log.lines)
            warnings += line.find("zuArt") != std::string::npos;
        EXPECT_EQ(warnings, 1);
    }
    CUtility::Debug::SetShowLog(showLog);
    fs::remove_all(empty);
}

}  // namespace
