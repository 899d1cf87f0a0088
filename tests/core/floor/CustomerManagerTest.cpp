/*
 * Tests how the manager picks a queue, fills queues and reuses customers. Workers and their queues
 * are added first and the manager last, because it takes over the list of workers as it stands at
 * that moment. Queue lengths change as soon as a customer is generated, while its walk and its
 * return to the pool need frames to pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/floor/FloorFixture.h"

using engine::Vector2;

namespace {

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) about "w" + to_string(i).
std::string WorkerName(std::size_t i) {
    std::string name = "w";
    name += std::to_string(i);
    return name;
}

class CustomerManagerTest : public FloorTest {
protected:
    // Puts customers straight into the queue without the manager, so a test can set lengths the
    // manager would not have chosen.
    void Fill(zuCustomerQueue* queue, int count) {
        for (int i = 0; i < count; ++i)
            queue->Push(Spawn(&queue->gameObject()));
    }
};

TEST_F(CustomerManagerTest, ShortestQueueTakesTheFirstActiveWorkerWithTheFewest) {
    struct Case {
        std::string what;
        std::vector<int> counts;
        std::vector<bool> hired;
        int expected;  // index of the queue, -1 for none
    };
    const std::vector<Case> cases = {
        {"tie goes to the first listed", {3, 3}, {true, true}, 0},
        {"a strictly shorter later queue wins", {3, 2}, {true, true}, 1},
        {"the shortest of three", {2, 0, 1}, {true, true, true}, 1},
        {"an unhired worker's empty queue is skipped", {0, 4, 2}, {false, true, true}, 2},
        {"no hired worker, no queue", {0, 0}, {false, false}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs an empty floor, or the workers of earlier cases would stay in the lists
        // and shift the indices. SetUp is therefore built to be called again within one test.
        TearDown();
        SetUp();
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            AddWorker(WorkerName(i), 200.0f * static_cast<float>(i), c.hired[i]);
            Fill(queues[i], c.counts[i]);
        }
        zuCustomerManager* manager = AddManager();
        // In the fourth case the counts are 0, 4 and 2 with the first worker unhired, so the
        // shortest queue that counts is the one at index 2.
        EXPECT_EQ(manager->ShortestQueue(), c.expected < 0 ? nullptr : queues[c.expected]);
    }
}

TEST_F(CustomerManagerTest, AWorkerWithoutAQueueOrGoneIsSkipped) {
    zuWorker* first = AddWorker("w0", 0);
    AddWorker("w1", 200);
    AddWorker("w2", 400);
    Fill(queues[2], 1);
    Fill(queues[1], 2);
    // Its queue object still exists and is empty, so it would win if it were reached by any way
    // other than the worker.
    first->_manageQueue = nullptr;
    zuCustomerManager* manager = AddManager();
    // Destroyed after the manager has taken it over, so the manager meets an entry whose worker is
    // gone.
    engine::DestroyImmediate(&workers[1]->gameObject());
    EXPECT_EQ(manager->ShortestQueue(), queues[2]);
}

TEST_F(CustomerManagerTest, GenerateSpreadsCustomersAcrossTheShortestQueues) {
    AddWorker("w0", -200);
    AddWorker("w1", 200);
    zuCustomerManager* manager = AddManager();
    // One customer at a time goes to the shortest queue, ties to the first: 1-0, 1-1, 2-1, 2-2,
    // 3-2.
    manager->GenerateCustomer(5);
    EXPECT_EQ(queues[0]->Count(), 3);
    EXPECT_EQ(queues[1]->Count(), 2);
    zuCustomer* head = queues[1]->Peek();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->gameObject().parent(), &queues[1]->gameObject());
    EXPECT_FALSE(head->spriteRenderer()->flipX);
    EXPECT_EQ(head->gameObject().transform().localScale(), engine::Vector3::one());
    // It appears at the customer root and walks from there to its place.
    const engine::Vector3 start = head->gameObject().transform().position();
    const engine::Vector3 rootWorld = root->transform().position();
    EXPECT_NEAR(start.x, rootWorld.x, 1e-3f);
    EXPECT_NEAR(start.y, rootWorld.y, 1e-3f);
    // One frame more than a walk of one second.
    Frames(61);
    EXPECT_EQ(head->rectTransform()->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(queues[1]->IsReady());
}

TEST_F(CustomerManagerTest, AFullShortestQueueStopsTheCallAndNothingIsOwed) {
    AddWorker("w0", 0);
    zuCustomerManager* manager = AddManager();
    // Ten of the twelve find a place. The other two are dropped, not kept for later.
    manager->GenerateCustomer(12);
    EXPECT_EQ(queues[0]->Count(), 10) << "the default maximum";
    // The template counts each customer it builds, so an unchanged count shows that the refused
    // call built none.
    const int madeBefore = made;
    manager->GenerateCustomer(3);
    EXPECT_EQ(queues[0]->Count(), 10);
    EXPECT_EQ(made, madeBefore) << "no customer taken from the pool";
    queues[0]->Pop();
    manager->GenerateCustomer(1);
    EXPECT_EQ(queues[0]->Count(), 10);
}

TEST_F(CustomerManagerTest, CustomersComeBackFromThePoolAfterWalkingOff) {
    AddWorker("w0", 0);
    zuCustomerManager* manager = AddManager();
    manager->GenerateCustomer(1);
    Frames(61);
    zuCustomer* first = queues[0]->Pop();
    first->Exit();
    // Covers 15 frames of payment, 6 of delay and 60 of walking, 81 in all.
    Frames(120);
    ASSERT_EQ(engine::Pools::For(customerTemplate).countInactive(), 1);
    manager->GenerateCustomer(1);
    EXPECT_EQ(made, 1) << "reused, not rebuilt";
    zuCustomer* again = queues[0]->Peek();
    EXPECT_EQ(again, first);
    EXPECT_FALSE(again->isReady()) << "a reused customer has no target until it walks";
    // Walking off had turned it round, and that must not survive the stay in the pool.
    EXPECT_FALSE(again->spriteRenderer()->flipX);
    Frames(61);
    EXPECT_TRUE(queues[0]->IsReady());
}

TEST_F(CustomerManagerTest, SetUpWithoutACustomerRootFailsWithItsMessage) {
    // Must exist before the manager is added, since the message comes while the component is being
    // set up.
    LogCapture log;
    engine::GameObject* m = engine::GameObject::CreateUI("CustomerManager", shop);
    m->AddConfigured<zuCustomerManager>([](zuCustomerManager& mgr) { mgr._dontDestroy = false; });
    EXPECT_TRUE(log.contains("zuCustomerManager : init - CustomerRoot is not set"));
}

}  // namespace
