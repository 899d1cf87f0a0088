/*
 * Checks how many customers the manager sends into the lines as frames pass. The expected number
 * is the spawn rate times the time, with the part below one customer kept in _extraCustomer for
 * the next frame. Workers are added with selling off, so a line shrinks only when a test pops it,
 * and InLine, the sum over the queues, shows directly what was spawned.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/core/worker/WorkerFixture.h"

namespace {

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) about "w" + to_string(i).
std::string WorkerName(std::size_t i) {
    std::string name = "w";
    name += std::to_string(i);
    return name;
}

// Quarter-second frames, as in the spawn rule's worked example.
class SpawnTest : public WorkerTest {
protected:
    // A quarter is exact in binary, so four frames at one per second add up to exactly 1 with no
    // rounding error.
    double frameStep() const override { return 0.25; }
    int InLine() const {
        int n = 0;
        for (const zuCustomerQueue* q : queues)
            n += q->Count();
        return n;
    }
};

TEST_F(SpawnTest, OneWorkerAtOnePerSecondGetsACustomerEveryFourthFrame) {
    AddMartWorker("w0", 0, true, false);
    zuCustomerManager* manager = AddManager();
    std::vector<int> seen;
    for (int frame = 1; frame <= 12; ++frame) {
        Frames(1);
        seen.push_back(InLine());
        EXPECT_LT(manager->_extraCustomer, 1.0f);
        EXPECT_GE(manager->_extraCustomer, 0.0f);
    }
    // Each frame adds 0.25, so the sum reaches 1 in frames 4, 8 and 12 and drops back to 0; frame
    // 13 then leaves 0.25.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));
    Frames(1);
    EXPECT_FLOAT_EQ(manager->_extraCustomer, 0.25f) << "the fraction is carried";
}

TEST_F(SpawnTest, RateGrowsWithHiredWorkersSpawnBonusAndTheGoldJar) {
    struct Case {
        std::string what;
        int hired, unhired;
        float spawnRate, spawnBonus;
        bool goldJar;
        int frames, expected;
    };
    // Eight frames are 2 s. Two workers give 2 × 2 = 4 customers and a bonus of 0.5 gives 2 × 1.5
    // = 3. The slow rate runs 16 frames, 4 s × 0.3 = 1.2, so one comes.
    const std::vector<Case> cases = {
        {"one worker", 1, 0, 1, 0, false, 8, 2},
        {"unhired workers add nothing", 1, 2, 1, 0, false, 8, 2},
        {"two hired workers double it", 2, 0, 1, 0, false, 8, 4},
        {"spawn bonus 0.5", 1, 0, 1, 0.5f, false, 8, 3},
        {"gold jar factor 2", 1, 0, 1, 0, true, 8, 4},
        {"a slow rate carries its fraction", 1, 0, 0.3f, 0, false, 16, 1},
        {"no hired worker, nobody comes", 0, 2, 1, 0, false, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new floor for each case; workers, lines and the carried fraction would otherwise add
        // to the next count.
        TearDown();
        SetUp();
        mart->property().spawnRate = c.spawnRate;
        mart->status()._items[zuMartStatus::kSpawnBonus].primaryValue = c.spawnBonus;
        for (int i = 0; i < c.hired + c.unhired; ++i)
            AddMartWorker(WorkerName(i), 200.0f * static_cast<float>(i), i < c.hired, false);
        AddManager();
        if (c.goldJar) {
            game->_accelMultiplier = 2;
            game->AddFreeGoldJar(1);
            game->GoldJar();
        }
        Frames(c.frames);
        EXPECT_EQ(InLine(), c.expected);
    }
}

TEST_F(SpawnTest, CustomersOwedToAFullLineAreLost) {
    AddMartWorker("w0", 0, true, false);
    zuCustomerManager* manager = AddManager();
    mart->property().spawnRate = 8;  // two a frame
    // Five frames at two each bring exactly the ten customers the line holds.
    Frames(5);
    EXPECT_EQ(InLine(), 10);
    EXPECT_LT(manager->_extraCustomer, 1.0f);
    queues[0]->Pop();
    Frames(1);
    EXPECT_EQ(InLine(), 10) << "one place free: one of the two comes, nothing is owed";
    queues[0]->Pop();
    queues[0]->Pop();
    queues[0]->Pop();
    // Three pops leave 7 and this frame's two make 9. Had customers been owed from the full
    // frames, the line would be back at 10.
    Frames(1);
    EXPECT_EQ(InLine(), 9);
}

}  // namespace

namespace {

class BrokenSpawnRateTest : public SpawnTest {};

TEST_F(BrokenSpawnRateTest, AnEndlessRateFillsTheLinesAndANonNumberSpawnsNobody) {
    AddMartWorker("w0", 0, true, false);
    zuCustomerManager* manager = AddManager();
    // A quarter of this is still far beyond any integer type, yet the line must simply fill up to
    // its ten.
    mart->property().spawnRate = 1e30f;
    Frames(1);
    EXPECT_EQ(InLine(), 10);
    EXPECT_LT(manager->_extraCustomer, 1.0f);
    queues[0]->Pop();
    // Infinity minus infinity is not a number, and such a value kept in _extraCustomer would
    // survive every later addition. The fraction must therefore come out as 0, and the popped
    // place stays free.
    mart->property().spawnRate = std::numeric_limits<float>::infinity();
    Frames(3);
    EXPECT_EQ(InLine(), 9);
    EXPECT_EQ(manager->_extraCustomer, 0.0f);
}

}  // namespace
