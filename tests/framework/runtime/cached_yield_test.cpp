/*
 * Checks the shared wait objects that coroutines yield, which are reused to avoid a new allocation
 * for each wait. Timed waits are cached by duration and shared between callers, while condition
 * waits come from a pool and belong to one user until the wait ends. The tests compare addresses
 * to see whether an object was reused, and run engine frames to poll, finish or stop the routines
 * that yield them. A condition wait must drop its predicate when it goes back to the pool, because
 * the predicate may refer to objects that no longer exist.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "framework/runtime/CachedYield.h"
#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

using CUtility::CachedYield;

namespace {

class CachedYieldTest : public EngineTest {};
class Host : public engine::Component {};

TEST_F(CachedYieldTest, ZeroSecondsIsNoneAndNeverCached) {
    // The caches are static and may hold entries from other tests, so sizes are compared with
    // these and not with zero.
    const auto before = CachedYield::secondsCacheSize();
    const auto beforeReal = CachedYield::realtimeCacheSize();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CachedYield::WaitForSeconds(0), nullptr);
        EXPECT_EQ(CachedYield::WaitForSecondsRealtime(0), nullptr);
    }
    EXPECT_EQ(CachedYield::secondsCacheSize(), before);
    EXPECT_EQ(CachedYield::realtimeCacheSize(), beforeReal);
}

TEST_F(CachedYieldTest, SameDurationSharesOneObject) {
    EXPECT_EQ(CachedYield::WaitForSeconds(0.3f), CachedYield::WaitForSeconds(0.3f));
    EXPECT_NE(CachedYield::WaitForSeconds(0.3f), CachedYield::WaitForSeconds(0.5f));
    EXPECT_EQ(CachedYield::WaitForSecondsRealtime(0.3f), CachedYield::WaitForSecondsRealtime(0.3f));
    // The two kinds of wait have different types, so the addresses are compared as plain pointers.
    // The same duration must not be shared between scaled and real time.
    EXPECT_NE(static_cast<const void*>(CachedYield::WaitForSeconds(0.3f)),
              static_cast<const void*>(CachedYield::WaitForSecondsRealtime(0.3f)));
    EXPECT_FLOAT_EQ(CachedYield::WaitForSeconds(0.3f)->seconds(), 0.3f);
}

TEST_F(CachedYieldTest, WaitUntilPoolReusesFinishedWaitsOnly) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    bool firstDone = false, secondDone = false;
    bool firstResumed = false;
    // The object counts as taken from this call on, before a routine yields it; otherwise a second
    // caller could be given the same one.
    CUtility::WaitUntilCustom* first = CachedYield::WaitUntil([&] { return firstDone; });
    EXPECT_TRUE(first->held());
    auto r = [&](CUtility::WaitUntilCustom* w, bool& resumed) -> engine::Routine {
        co_yield w;
        resumed = true;
    };
    host->StartCoroutine(r(first, firstResumed));
    engine::Engine::RunFrame();
    // Still waiting: a second wait is a new object.
    CUtility::WaitUntilCustom* second = CachedYield::WaitUntil([&] { return secondDone; });
    EXPECT_NE(second, first);
    // The next frame polls the predicate, finds it true, resumes the routine and frees the object.
    firstDone = true;
    engine::Engine::RunFrame();
    EXPECT_TRUE(firstResumed);
    // The first has finished and been polled: the next one reuses it.
    CUtility::WaitUntilCustom* third = CachedYield::WaitUntil([] { return true; });
    EXPECT_EQ(third, first);
    bool secondResumed = false;
    // Finishing the second wait as well keeps the pool from holding a predicate that refers to
    // this test's local variables.
    host->StartCoroutine(r(second, secondResumed));
    secondDone = true;
    engine::Engine::RunFrame();
    EXPECT_TRUE(secondResumed);
}

TEST_F(CachedYieldTest, WaitUntilWithoutPredicateNeverWaitsAndWaitWhileNegates) {
    // Without a predicate there is nothing to wait for, so a routine is not held up for good.
    CUtility::WaitUntilCustom empty;
    EXPECT_FALSE(empty.keepWaiting());
    bool busy = true;
    CUtility::WaitUntilCustom* w = CachedYield::WaitWhile([&] { return busy; });
    EXPECT_TRUE(w->keepWaiting());
    busy = false;
    EXPECT_FALSE(w->keepWaiting());
    // No routine has yielded this wait, so the test ends it by hand to return it to the pool.
    w->OnWaitEnded();
}

TEST_F(CachedYieldTest, StoppedRoutineReleasesItsConditionWait) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    auto value = std::make_unique<int>(0);
    // The predicate keeps a raw pointer that `value` owns. A call after the reset below would read
    // freed memory.
    CUtility::WaitUntilCustom* w = CachedYield::WaitUntil([p = value.get()] { return *p == 1; });
    // The routine reads its captures from the lambda object, so the lambda has a name and outlives
    // it.
    auto r = [&]() -> engine::Routine { co_yield w; };
    host->StartCoroutine(r());
    engine::Engine::RunFrame();
    engine::Destroy(&host->gameObject());
    engine::Engine::RunFrame();
    value.reset();  // the predicate's capture is gone; the pool must not call it again
    // Getting the same object back shows that stopping the routine released it, although its
    // condition never came true.
    CUtility::WaitUntilCustom* next = CachedYield::WaitUntil([] { return true; });
    EXPECT_EQ(next, w);
    EXPECT_FALSE(next->keepWaiting());
}

// An object that despawns itself (deactivated or destroyed inside its own routine) and then
// yields a condition wait: the wait is never polled, yet it must let go of its predicate and
// return to the pool.
TEST_F(CachedYieldTest, ConditionYieldedAfterTheRoutineWasStoppedReturnsToThePool) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
        auto token = std::make_shared<int>(0);
        CUtility::WaitUntilCustom* yielded = nullptr;
        auto r = [&]() -> engine::Routine {
            // This yield ends the first step, so the host is stopped from inside a later resume,
            // which is why two frames are run below.
            co_yield nullptr;
            if (destroy)
                engine::DestroyImmediate(&host->gameObject());
            else
                host->gameObject().SetActive(false);
            // Stopping does not cut the running step short: the code goes on to its next yield and
            // takes a wait from the pool. The predicate holds a copy of the token, so the token's
            // use count tells whether it was dropped.
            yielded = CachedYield::WaitUntil([token] { return *token == 1; });
            co_yield yielded;
        };
        host->StartCoroutine(r());
        engine::Engine::RunFrames(2);
        ASSERT_NE(yielded, nullptr);
        EXPECT_FALSE(yielded->held());
        EXPECT_FALSE(yielded->predicate);
        // Back to the test's own reference, so the predicate's copy has been destroyed and not
        // merely marked as unused.
        EXPECT_EQ(token.use_count(), 1);
        EXPECT_EQ(CachedYield::WaitUntil([] { return true; }), yielded);
        // Frees the object taken in the line above, so the next round starts with it in the pool.
        yielded->OnWaitEnded();
    }
}

}  // namespace

namespace {

// NaN compares unequal to itself, so a cache entry under it could not be found again. No routine
// runs here, so the plain TEST form does without the engine fixture.
TEST(CachedYieldNaN, NaNDurationResumesAtTheNextFrameAndIsNotCached) {
    const auto before = CachedYield::secondsCacheSize();
    const float nan = std::nanf("");
    EXPECT_EQ(CachedYield::WaitForSeconds(nan), nullptr);
    EXPECT_EQ(CachedYield::WaitForSecondsRealtime(nan), nullptr);
    EXPECT_EQ(CachedYield::secondsCacheSize(), before);
}

}  // namespace
