/*
 * Tests a single customer's walk and its way out, without queues. A move sets a target and runs
 * over the following frames; until it arrives the customer is not ready, and asking for the same
 * target again is refused. Stopping or changing parents ends that state early. Times are counted
 * in frames of 1/60 s, with a frame or two to spare wherever an arrival is expected.
 */
#include <gtest/gtest.h>

#include "platform/tween/Easing.h"
#include "tests/core/floor/FloorFixture.h"

using engine::Ease;
using engine::Vector2;

namespace {

class CustomerTest : public FloorTest {};

TEST_F(CustomerTest, MoveEasesEachAxisByItsOwnCurveAndArrivesExactly) {
    zuCustomer* c = Spawn(shop);
    c->rectTransform()->setAnchoredPosition({0, 0});
    int calls = 0;
    ASSERT_TRUE(c->Move({100, -60}, 0, 1.0f, Ease::OutExpo, Ease::Linear, [&] { ++calls; }));
    Frames(30);  // half way in time
    const Vector2 mid = c->rectTransform()->anchoredPosition();
    // The two axes use different curves, so at half time x is already near its end while y is
    // exactly half way.
    EXPECT_NEAR(mid.x, 100 * engine::Easing::Evaluate(Ease::OutExpo, 0.5f), 0.5f);
    EXPECT_NEAR(mid.y, -30, 0.5f);
    EXPECT_FALSE(c->isReady());
    EXPECT_EQ(calls, 0);
    // 61 frames in total, one past the full second. The end position is compared exactly, with no
    // rounding left from the curve.
    Frames(31);
    EXPECT_EQ(c->rectTransform()->anchoredPosition(), (Vector2{100, -60}));
    EXPECT_TRUE(c->isReady());
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomerTest, DelayHoldsTheStartAndTheSameTargetTwiceKeepsTheFirstWalk) {
    zuCustomer* c = Spawn(shop);
    c->rectTransform()->setAnchoredPosition({0, 0});
    ASSERT_TRUE(c->Move({0, 100}, 0.5f, 1.0f, Ease::Linear, Ease::Linear));
    // The delay is 30 frames, so at 15 nothing may have moved.
    Frames(15);
    EXPECT_EQ(c->rectTransform()->anchoredPosition().y, 0);
    Frames(30);  // 0.25 s into the walk
    // Refused because the target is the same, although delay and duration differ.
    EXPECT_FALSE(c->Move({0, 100}, 0, 5.0f, Ease::Linear, Ease::Linear));
    // Now 75 frames in, 45 of them walking, which gives 0.75 of the way. Restarted at 25 with 5 s
    // to go, it would stand at about 32.
    Frames(30);  // a restarted 5 s walk would be far from here
    EXPECT_NEAR(c->rectTransform()->anchoredPosition().y, 75, 1.0f);
    Frames(20);
    EXPECT_TRUE(c->isReady());
}

// A walk replaced in the frame it was made in (a line advancing twice in one frame) must not
// disturb the tween engine: the other walks keep their own pace.
TEST_F(CustomerTest, WalkReplacedInItsFirstFrameLeavesOtherWalksAtTheirPace) {
    zuCustomer* a = Spawn(shop);
    zuCustomer* b = Spawn(shop);
    zuCustomer* c = Spawn(shop);
    for (zuCustomer* x : {a, b, c})
        x->rectTransform()->setAnchoredPosition({0, 0});
    a->Move({0, 50}, 0.1f, 1.0f, Ease::Linear, Ease::Linear);
    a->Move({0, 80}, 0.1f, 1.0f, Ease::Linear, Ease::Linear);
    b->Move({0, 100}, 0, 1.0f, Ease::Linear, Ease::Linear);
    c->Move({0, 100}, 0, 1.0f, Ease::Linear, Ease::Linear);
    Frames(15);
    EXPECT_NEAR(b->rectTransform()->anchoredPosition().y, 25, 1.0f);
    EXPECT_NEAR(c->rectTransform()->anchoredPosition().y, 25, 1.0f);
    // One tween for each customer: the walk that was replaced no longer counts.
    EXPECT_EQ(engine::Tweens::activeTweenCount(), 3);
    // 75 frames altogether, past the 66 that the delayed walk needs.
    Frames(60);
    EXPECT_TRUE(a->isReady());
    EXPECT_EQ(a->rectTransform()->anchoredPosition(), (Vector2{0, 80}));
    EXPECT_EQ(engine::Tweens::activeTweenCount(), 0);
}

TEST_F(CustomerTest, NewParentForgetsTheTargetSoTheNextMoveRuns) {
    zuCustomer* c = Spawn(shop);
    c->rectTransform()->setAnchoredPosition({0, 0});
    // The target equals the place it stands on, yet the walk still runs and makes it ready.
    c->Move({0, 0}, 0, 0.1f, Ease::Linear, Ease::Linear);
    Frames(10);
    ASSERT_TRUE(c->isReady());
    c->gameObject().SetParent(root, true);
    EXPECT_FALSE(c->isReady());
    EXPECT_EQ(c->lastMoveTarget(), zuCustomer::kNoTarget);
    // The same target as before. It would be refused if the old one were still remembered, though
    // under a new parent the same coordinates mean another place.
    EXPECT_TRUE(c->Move({0, 0}, 0, 0.1f, Ease::Linear, Ease::Linear));
}

TEST_F(CustomerTest, StopKillsTheWalkWhereItIs) {
    zuCustomer* c = Spawn(shop);
    c->rectTransform()->setAnchoredPosition({0, 0});
    int calls = 0;
    c->Move({0, 100}, 0, 1.0f, Ease::Linear, Ease::Linear, [&] { ++calls; });
    Frames(30);
    c->Stop();
    const float y = c->rectTransform()->anchoredPosition().y;
    Frames(60);
    EXPECT_EQ(c->rectTransform()->anchoredPosition().y, y);
    // A stopped walk has not arrived, so its callback stays silent.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(c->isReady());
}

TEST_F(CustomerTest, ExitPaysThenTurnsAndWalksBackToTheRootIntoThePool) {
    zuCustomerManager* manager = AddManager();
    ASSERT_NE(manager->customerRoot(), nullptr);
    engine::GameObject* counter = engine::GameObject::CreateUI("Counter", shop);
    // The root lies at x = 0 in the shop, so a customer that keeps its place in the world must
    // have x = 300 under the root.
    counter->rectTransform()->setAnchoredPosition({300, 0});
    zuCustomer* c = Spawn(counter);
    c->rectTransform()->setAnchoredPosition({0, 0});
    c->Exit();
    // Set by Exit itself, before any frame: the leaving customer is drawn behind those still
    // waiting at order 0.
    EXPECT_EQ(c->spriteRenderer()->sortingOrder, -1);
    Frames(2);
    EXPECT_TRUE(c->animator()->GetCurrentAnimatorStateInfo(0).IsName("Pay"));
    EXPECT_EQ(c->gameObject().parent(), counter) << "still paying";
    // 15 frames of payment and 2 to spare, just enough to catch it at the start of its way back.
    Frames(static_cast<int>(kPaySeconds * 60) + 2);
    ASSERT_EQ(c->gameObject().parent(), root);
    EXPECT_TRUE(c->spriteRenderer()->flipX);
    // Kept its place in the world when it changed parents: it starts from the counter.
    EXPECT_NEAR(c->rectTransform()->anchoredPosition().x, 300, 1e-3f);
    engine::ObjectPool& pool = engine::Pools::For(customerTemplate);
    // It has left the counter but must not be in the pool before the walk is over.
    EXPECT_EQ(pool.countInactive(), 0);
    Frames(6 + 60 + 2);  // 0.1 s delay, 1 s walk
    EXPECT_EQ(pool.countInactive(), 1);
    EXPECT_FALSE(c->gameObject().activeSelf());
}

}  // namespace
