/*
 * Tests a pool that keeps despawned GameObjects inactive and hands them out again instead of
 * building new ones. The fixture's template counts each build in made, and the Actors it builds
 * write their hook calls to the fixture's log, so a test can tell reuse from construction and read
 * the order of the hooks. Tests go through Pools::For when they need one pool's counters, and
 * through the static Pools::Spawn and Pools::Despawn otherwise. Pools and tweens are global, so
 * both are cleared before and after a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/pool/Poolable.h"
#include "platform/pool/Pools.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Pools;
using engine::Vector2;
using engine::Vector3;

namespace {

// An actor that keeps per-use state and resets it when it is handed out.
class Actor : public engine::Component, public engine::IPoolable {
public:
    // Set by the template's factory after AddComponent returns. While it is null, hook calls go
    // unrecorded.
    std::vector<std::string>* log = nullptr;
    int sales = 0;
    int ticks = 0;

    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    // The reset happens on the way out of the pool, so a waiting instance still holds its old
    // sales. The ticks count is left alone, which lets a test compare it across a despawn.
    void OnSpawned() override {
        sales = 0;
        note("OnSpawned");
    }
    void OnDespawned() override { note("OnDespawned"); }

    // Adds one per resume and has no end of its own, so a ticks value that stands still means the
    // routine was stopped from outside.
    engine::Routine Tick() {
        for (;;) {
            ++ticks;
            co_yield nullptr;
        }
    }

private:
    void note(const char* what) {
        if (log) log->push_back(what);
    }
};

class ObjectPoolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Tweens::Clear();
        Pools::Clear();
        made = 0;
        // Runs only when an instance has to be built, so made stays at 1 when one object serves
        // two spawns. The size (40, 60) and pivot (0.5, 0) set here are what a reused instance
        // must come back with.
        actorTemplate =
            std::make_shared<engine::ObjectTemplate>("Customer", [this](GameObject* parent) {
                ++made;
                GameObject* root = GameObject::CreateUI("Customer", parent);
                root->rectTransform()->setSizeDelta({40, 60});
                root->rectTransform()->setPivot({0.5f, 0});
                GameObject::CreateUI("Sprite", root);
                auto* actor = root->AddComponent<Actor>();
                actor->log = &log;
                return root;
            });
    }
    void TearDown() override {
        Pools::Clear();
        engine::Tweens::Clear();
        EngineTest::TearDown();
    }

    std::shared_ptr<engine::ObjectTemplate> actorTemplate;
    std::vector<std::string> log;
    int made = 0;
};

TEST_F(ObjectPoolTest, AReturnedInstanceIsHandedOutAgain) {
    auto& pool = Pools::For(actorTemplate);
    GameObject* first = pool.Spawn();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_TRUE(pool.Despawn(first));
    EXPECT_FALSE(first->activeInHierarchy());
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);
    GameObject* second = pool.Spawn();
    EXPECT_EQ(second, first);
    EXPECT_EQ(made, 1);
    // The only instance is out again, so this spawn finds nothing waiting and has to build: made
    // goes from 1 to 2.
    GameObject* third = pool.Spawn();
    EXPECT_NE(third, first);
    EXPECT_EQ(made, 2);
}

TEST_F(ObjectPoolTest, AReusedInstanceComesBackWithFreshState) {
    GameObject* queue = GameObject::CreateUI("Queue");
    queue->rectTransform()->setAnchoredPosition({300, 200});
    GameObject* customer = Pools::Spawn(actorTemplate, {10, 20, 0}, {}, nullptr);
    auto* actor = customer->GetComponent<Actor>();
    actor->sales = 7;
    // Scale, pivot and size are all moved off the template's values, so the checks after the
    // second spawn pass only if the pool restores them.
    customer->rectTransform()->setLocalScale({3, 3, 1});
    customer->rectTransform()->setPivot({0, 0});
    customer->rectTransform()->setSizeDelta({5, 5});
    // After three frames this long walk still has most of its way to go, so it is running when the
    // customer is despawned.
    auto walk = engine::tween::AnchorPosX(*customer->rectTransform(), 500, 10);
    actor->StartCoroutine(actor->Tick());
    engine::Engine::RunFrames(3);
    const int ticksBefore = actor->ticks;

    log.clear();
    ASSERT_TRUE(Pools::Despawn(customer));
    // OnDespawned comes before OnDisable here, and OnEnable before OnSpawned on the way back, so
    // both pool hooks run while the component is enabled.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDespawned", "OnDisable"}));
    EXPECT_FALSE(walk.IsActive());  // its tweens went with it
    engine::Engine::RunFrames(3);
    EXPECT_EQ(actor->ticks, ticksBefore);  // its routines stopped

    log.clear();
    // The position is in world space even under a parent. With the queue at x 300 and the spawn at
    // x 300, the anchored x must come out as 0, not 300.
    GameObject* again = Pools::Spawn(actorTemplate, {300, 180, 0}, {}, queue);
    ASSERT_EQ(again, customer);
    EXPECT_EQ(log, (std::vector<std::string>{"OnEnable", "OnSpawned"}));
    EXPECT_EQ(actor->sales, 0);
    EXPECT_EQ(again->parent(), queue);
    EXPECT_EQ(again->rectTransform()->localScale(), Vector3::one());
    EXPECT_EQ(again->rectTransform()->pivot(), Vector2(0.5f, 0));
    EXPECT_EQ(again->rectTransform()->sizeDelta(), Vector2(40, 60));
    const Vector3 world = again->transform().position();
    EXPECT_NEAR(world.x, 300, 1e-3f);
    EXPECT_NEAR(world.y, 180, 1e-3f);
    engine::Engine::RunFrames(3);
    EXPECT_NEAR(again->rectTransform()->anchoredPosition().x, 0, 1e-3f);  // no old walk resumed
}

TEST_F(ObjectPoolTest, ObjectsFromNoPoolAreRefusedOrDestroyed) {
    LogCapture capture;
    auto& pool = Pools::For(actorTemplate);
    GameObject* stranger = GameObject::Create("stranger");
    // The pool itself only refuses a stranger and leaves it alive; the static Pools::Despawn also
    // returns false but requests its destruction.
    EXPECT_FALSE(pool.Despawn(stranger));
    EXPECT_FALSE(stranger->destroyRequested());
    EXPECT_FALSE(Pools::Despawn(stranger));
    EXPECT_TRUE(stranger->destroyRequested());
    GameObject* one = pool.Spawn();
    ASSERT_TRUE(pool.Despawn(one));
    // A waiting instance must still be known as pooled, or the static call would destroy it like
    // the stranger. The inactive count stays at 1, so the object is not queued twice and cannot be
    // handed to two users.
    EXPECT_FALSE(pool.Despawn(one));    // already back
    EXPECT_FALSE(Pools::Despawn(one));  // by any way: it waits on, not destroyed
    EXPECT_FALSE(one->destroyRequested());
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_TRUE(capture.contains("is not out of the pool"));
    EXPECT_TRUE(capture.contains("'Customer' is back in its pool already"));
    EXPECT_EQ(pool.Spawn(), one);
}

TEST_F(ObjectPoolTest, InstancesDestroyedElsewhereAreForgotten) {
    auto& pool = Pools::For(actorTemplate);
    GameObject* a = pool.Spawn();
    GameObject* b = pool.Spawn();
    ASSERT_TRUE(pool.Despawn(b));
    engine::Destroy(a);
    // Destruction takes effect during a frame, so the counts are read after one has run. Only a
    // was out, hence 0 active, while b still waits.
    engine::Engine::RunFrame();
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.countInactive(), 1);
    // The whole scene going away takes the waiting ones too.
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    EXPECT_EQ(pool.countInactive(), 0);
    // The pool reference outlives the scene. With a and b both gone, this is the third build.
    GameObject* c = pool.Spawn();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(c->activeInHierarchy());
}

// A customer walks off and goes back to the pool from its own move's completion; the next
// spawn hands out the same object, whose new move owes nothing to the old one.
TEST_F(ObjectPoolTest, AnInstanceReturnedByItsOwnTweenComesBackAndMovesAnew) {
    // Waits 0.1 s, then moves for 0.5 s, 0.6 s in all. The start point is read when walk is
    // called, not when the move begins, and completion sets the exact end point before calling
    // done.
    auto walk = [](GameObject* customer, Vector2 to, std::function<void()> done) {
        engine::RectTransform* rect = customer->rectTransform();
        const Vector2 from = rect->anchoredPosition();
        return engine::tween::Sequence()
            .AppendInterval(0.1f)
            .Append(engine::tween::Number(0, 1, 0.5f,
                                          [rect, from, to](float t) {
                                              rect->setAnchoredPosition(Vector2::Lerp(from, to, t));
                                          })
                        .SetEase(engine::Ease::Linear))
            .SetTarget(static_cast<const engine::Transform*>(rect))
            .OnComplete(customer, [rect, to, done] {
                rect->setAnchoredPosition(to);
                done();
            });
    };
    GameObject* customer = Pools::Spawn(actorTemplate, {}, {}, nullptr);
    int returned = 0;
    auto first = walk(customer, {0, -300}, [&] {
        ++returned;
        // The object goes back while its own sequence is still completing, so the pool must cope
        // with tweens being ended from inside their callback.
        EXPECT_TRUE(Pools::Despawn(customer));
        EXPECT_FALSE(Pools::Despawn(customer));  // once only
    });
    engine::Engine::RunFor(1.0);
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(customer->activeInHierarchy());
    EXPECT_EQ(engine::Tweens::activeTweenCount(), 0);
    EXPECT_EQ(engine::Tweens::activeSequenceCount(), 0);

    GameObject* again = Pools::Spawn(actorTemplate, {}, {}, nullptr);
    ASSERT_EQ(again, customer);
    EXPECT_EQ(again->rectTransform()->anchoredPosition(), (Vector2{0, 0}));
    int arrived = 0;
    walk(again, {200, 0}, [&] { ++arrived; });
    // After 0.35 s, less the 0.1 s wait, 0.25 s of the 0.5 s move has passed: half of 200 is 100,
    // with 2 allowed for frame steps. An old move still running toward y -300 would pull y off 0.
    engine::Engine::RunFor(0.35);
    EXPECT_NEAR(again->rectTransform()->anchoredPosition().x, 100, 2);
    EXPECT_EQ(again->rectTransform()->anchoredPosition().y, 0);
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(again->rectTransform()->anchoredPosition(), (Vector2{200, 0}));
}

TEST_F(ObjectPoolTest, PrewarmMakesInstancesAhead) {
    auto& pool = Pools::For(actorTemplate);
    pool.Prewarm(3);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.countInactive(), 3);
    EXPECT_TRUE(log.empty());  // waiting instances were never enabled
    // Three spawns use up exactly the three waiting instances; one more build would bring made to
    // 4.
    for (int i = 0; i < 3; ++i)
        pool.Spawn();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.countActive(), 3);
}

}  // namespace
