/*
 * Checks how a customer line places, serves and counts its customers. Join spawns a customer under
 * the queue, pushes it and calls Round, which sends those in line walking to their places. Push
 * and Pop change the count at once, while positions and readiness follow only as frames run, so
 * tests that read a final position first step 61 frames, just over a 1 s walk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/floor/FloorFixture.h"

using engine::Vector2;

namespace {

class QueueTest : public FloorTest {
protected:
    void SetUp() override {
        FloorTest::SetUp();
        AddWorker("w0", 0);
        queue = queues[0];
    }
    zuCustomer* Join() {
        zuCustomer* c = Spawn(&queue->gameObject());
        // Starting away from the line means the final position can only come from the walk.
        c->rectTransform()->setAnchoredPosition({-300, -400});  // somewhere on the floor
        queue->Push(c);
        queue->Round();
        return c;
    }
    zuCustomerQueue* queue = nullptr;
};

TEST_F(QueueTest, RoundPutsEachCustomerAtItsPlaceDownTheLine) {
    // Places are 0, -25 and -50 here; the next test leaves the spacing alone and gets 20.
    queue->_space = 25;
    std::vector<zuCustomer*> line{Join(), Join(), Join()};
    EXPECT_EQ(queue->Count(), 3);
    EXPECT_FALSE(queue->IsReady()) << "the head has not arrived yet";
    Frames(61);  // the default walk to a place takes 1 s
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line[i]->rectTransform()->anchoredPosition(), (Vector2{0, -25.0f * i}));
        EXPECT_EQ(line[i]->spriteRenderer()->sortingOrder, i);
    }
    EXPECT_TRUE(queue->IsReady());
    EXPECT_EQ(queue->Peek(), line[0]);
}

TEST_F(QueueTest, PopThenRoundStepsEveryoneUpAndTheNewHeadServesOnArrival) {
    std::vector<zuCustomer*> line{Join(), Join(), Join()};
    Frames(61);
    EXPECT_EQ(queue->Pop(), line[0]);
    queue->Round();
    EXPECT_EQ(queue->Count(), 2);
    EXPECT_EQ(queue->Peek(), line[1]);
    EXPECT_FALSE(queue->IsReady()) << "the new head is still one place behind";
    // About half of the 1 s walk, so y must lie strictly between -20 and 0: the new head walks up
    // and does not jump.
    Frames(30);
    EXPECT_FALSE(queue->IsReady());
    EXPECT_LT(line[1]->rectTransform()->anchoredPosition().y, 0);
    EXPECT_GT(line[1]->rectTransform()->anchoredPosition().y, -20);
    Frames(31);
    EXPECT_TRUE(queue->IsReady());
    EXPECT_EQ(line[1]->rectTransform()->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(line[2]->rectTransform()->anchoredPosition(), (Vector2{0, -20}));
    EXPECT_EQ(line[1]->spriteRenderer()->sortingOrder, 0);
    EXPECT_EQ(line[2]->spriteRenderer()->sortingOrder, 1);
}

TEST_F(QueueTest, AnEmptyLineHasNoHeadAndIsNotReady) {
    EXPECT_EQ(queue->Peek(), nullptr);
    EXPECT_EQ(queue->Pop(), nullptr);
    EXPECT_FALSE(queue->IsReady());
    queue->Round();
    EXPECT_EQ(queue->Count(), 0);
}

TEST_F(QueueTest, ACustomerDestroyedInLineLeavesIt) {
    zuCustomer* a = Join();
    zuCustomer* b = Join();
    // Destroyed without a Pop; the count must already be right before the next Round.
    engine::DestroyImmediate(&a->gameObject());
    EXPECT_EQ(queue->Count(), 1);
    EXPECT_EQ(queue->Peek(), b);
    queue->Round();
    Frames(61);
    EXPECT_EQ(b->rectTransform()->anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(QueueTest, QueuesOrderByLengthAndTheMaximumEndsQueueing) {
    AddWorker("w1", 200);
    zuCustomerQueue& other = *queues[1];
    other._maxAmount = 2;
    struct Case {
        int mine, theirs;
    };
    for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}}) {
        while (queue->Count() < c.mine)
            Join();
        // No Round is needed here, because only the counts are compared.
        while (other.Count() < c.theirs)
            other.Push(Spawn(&other.gameObject()));
        // Lengths 1 and 2 give -1, so the shorter line orders first.
        const int diff = c.mine - c.theirs;
        EXPECT_EQ(zuCustomerQueue::Compare(*queue, other), diff);
        EXPECT_EQ(queue->CompareTo(other), diff);
        EXPECT_EQ(*queue < other, diff < 0);
        EXPECT_EQ(*queue > other, diff > 0);
        EXPECT_EQ(*queue <= other, diff <= 0);
        EXPECT_EQ(*queue >= other, diff >= 0);
        // The filling loops above only add customers, so both lines must be empty before the next
        // case.
        while (queue->Count())
            queue->Pop();
        while (other.Count())
            other.Pop();
    }
    // The line is empty again and its maximum is 2: one customer leaves room, the second closes
    // it.
    other.Push(Spawn(&other.gameObject()));
    EXPECT_TRUE(other.IsQueueable());
    other.Push(Spawn(&other.gameObject()));
    EXPECT_FALSE(other.IsQueueable());
}

}  // namespace
