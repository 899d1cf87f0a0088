/*
 * Starts routines on a component and steps the engine by hand, then checks which routines resumed,
 * on which frame and in what order. Routines report through references to a trace, flags or
 * counters held by the test, so those, and the wait objects yielded by address, must outlive the
 * routines using them. The tests cover time, condition, nested and end-of-frame waits, and then
 * the ways a routine can be cut short: stops, deactivation, destruction and exceptions. Objects
 * whose destructors leave a mark show whether a coroutine frame was really destroyed.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/routine/Routine.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

using engine::Coroutine;
using engine::GameObject;
using engine::Routine;

namespace {

// Adds nothing to Component; it only gives the tests something to start routines on.
class Host : public engine::Component {};

class SchedulerTest : public EngineTest {
protected:
    Host* host = nullptr;
    // Routines write here through a reference kept in their coroutine frame. As a fixture member
    // it outlasts the locals of the test body.
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

// Suspends n times and then reports its end. With n = 2 it needs the start and two frames: the
// start gives frame0, the first frame frame1, the second done. Tests pass 1000 when the routine
// must still be running at the end.
Routine Frames(std::vector<std::string>& trace, int n) {
    for (int i = 0; i < n; ++i) {
        trace.push_back("frame" + std::to_string(engine::Time::frameCount()));
        co_yield nullptr;
    }
    trace.push_back("done");
}

TEST_F(SchedulerTest, RunsAtOnceUntilFirstWaitThenOncePerFrame) {
    host->StartCoroutine(Frames(trace, 2));
    // No frame has run yet, so this entry comes from inside StartCoroutine itself.
    EXPECT_EQ(trace, (std::vector<std::string>{"frame0"}));
    engine::Engine::RunFrame();
    engine::Engine::RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"frame0", "frame1", "done"}));
}

TEST_F(SchedulerTest, GameTimeWaitsScaleAndRealTimeWaitsDoNot) {
    engine::WaitForSeconds game(1.0f);
    engine::WaitForSecondsRealtime real(1.0f);
    double gameDoneAt = -1, realDoneAt = -1;
    // The pointer and the reference are parameters, so they are stored in the coroutine frame.
    // Captures would stay in the lambda object, which has to outlive the routine.
    auto wait = [](const engine::YieldInstruction* w, double& doneAt) -> Routine {
        co_yield w;
        doneAt = engine::Time::realtimeSinceStartup();
    };
    // At half speed one second of game time takes two real seconds. Both routines note real time,
    // so the expected ends are 2.0 and 1.0, with a margin of 1.5 / 60 = 0.025 seconds.
    engine::Time::set_timeScale(0.5f);
    host->StartCoroutine(wait(&game, gameDoneAt));
    host->StartCoroutine(wait(&real, realDoneAt));
    engine::Engine::RunFor(3.0);
    EXPECT_NEAR(realDoneAt, 1.0, 1.5 / 60);
    EXPECT_NEAR(gameDoneAt, 2.0, 1.5 / 60);
}

TEST_F(SchedulerTest, SharedWaitObjectTimesEachRoutineFromItsOwnYield) {
    engine::WaitForSeconds shared(0.5f);
    std::vector<double> done;
    // The captures live in this lambda object and not in the coroutine frame, so it is a named
    // local that outlasts both routines.
    auto wait = [&](double) -> Routine {
        co_yield &shared;
        done.push_back(engine::Time::time());
    };
    host->StartCoroutine(wait(0));
    engine::Engine::RunFor(0.25);
    // Starts 0.25 seconds after the first routine on the same wait object, so it must end at 0.25
    // + 0.5 = 0.75. If the object held the start time, the two routines would disturb each other.
    host->StartCoroutine(wait(0));
    engine::Engine::RunFor(1.0);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_NEAR(done[0], 0.5, 1.5 / 60);
    EXPECT_NEAR(done[1], 0.75, 1.5 / 60);
}

Routine Child(std::vector<std::string>& trace) {
    trace.push_back("child start");
    co_yield nullptr;
    trace.push_back("child end");
}

Routine Parent(std::vector<std::string>& trace) {
    trace.push_back("parent start");
    // Yielding a Routine, not a handle, makes the child part of this routine: its first step runs
    // at once, in the same call that started the parent.
    co_yield Child(trace);
    trace.push_back("parent after child");
}

TEST_F(SchedulerTest, NestedRoutineRunsToItsEndBeforeParentGoesOn) {
    host->StartCoroutine(Parent(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}));
    engine::Engine::RunFrame();
    // The child's end and the parent's next step fall in the same frame, so handing control back
    // costs no extra frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start", "child end",
                                               "parent after child"}));
}

TEST_F(SchedulerTest, WaitingForAStartedRoutineEndsWhenItEndsOrItsOwnerDies) {
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    // With 1000 waits the child cannot finish within the five frames run here, so the waiter can
    // only be released by the owner's destruction.
    Coroutine child = other->StartCoroutine(Frames(trace, 1000));
    bool resumed = false;
    auto waiter = [&](Coroutine c) -> Routine {
        co_yield c;
        resumed = true;
    };
    host->StartCoroutine(waiter(child));
    engine::Engine::RunFrames(3);
    EXPECT_FALSE(resumed);
    engine::Destroy(&other->gameObject());
    engine::Engine::RunFrames(2);
    EXPECT_FALSE(child.isRunning());
    EXPECT_TRUE(resumed);
}

// Reports that the coroutine frame holding it was destroyed, since a frame's locals are destructed
// with it. The flag belongs to the test and must outlive the routine.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

// Has no way out of its loop, so the guard's destructor can only run when the scheduler destroys
// the suspended frame.
Routine Guarded(bool& destroyed, int& steps) {
    Guard g{&destroyed};
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

TEST_F(SchedulerTest, DeactivatingOrDestroyingTheOwnerDestroysTheFrame) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        auto* owner = GameObject::Create("owner")->AddComponent<Host>();
        bool destroyed = false;
        int steps = 0;
        owner->StartCoroutine(Guarded(destroyed, steps));
        engine::Engine::RunFrames(2);
        if (destroy)
            engine::Destroy(&owner->gameObject());
        else
            owner->gameObject().SetActive(false);
        engine::Engine::RunFrame();
        EXPECT_TRUE(destroyed);  // locals' destructors ran
        // Sampled after the frame in which the stop takes effect, so the test does not depend on
        // whether a step still ran in that frame. It only demands that none follow.
        const int at = steps;
        engine::Engine::RunFrames(3);
        EXPECT_EQ(steps, at);  // and nothing resumed
    }
}

TEST_F(SchedulerTest, StoppingFromInsideTakesEffectAtTheNextSuspension) {
    int steps = 0;
    bool destroyed = false;
    auto selfStopping = [&]() -> Routine {
        Guard g{&destroyed};
        for (;;) {
            ++steps;
            // The first step runs at the start and the second in the first frame, where this call
            // is made. A running body cannot be destroyed under itself, so it goes on to the
            // co_yield below and is torn down there. The other three frames add no step.
            if (steps == 2) host->StopAllCoroutines();
            co_yield nullptr;
        }
    };
    host->StartCoroutine(selfStopping());
    engine::Engine::RunFrames(4);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, StartOnInactiveObjectDoesNothing) {
    host->gameObject().SetActive(false);
    LogCapture log;
    Coroutine c = host->StartCoroutine(Frames(trace, 1));
    EXPECT_FALSE(c.isRunning());
    // Even the part before the first wait, which otherwise runs inside StartCoroutine, is skipped.
    EXPECT_TRUE(trace.empty());
}

TEST_F(SchedulerTest, ExceptionEndsTheRoutineAndParentsAndIsLogged) {
    LogCapture log;
    bool parentResumed = false;
    auto thrower = []() -> Routine {
        // Waiting once first makes the throw happen in a later frame's pass and not inside
        // StartCoroutine.
        co_yield nullptr;
        throw std::runtime_error("boom");
    };
    auto parent = [&]() -> Routine {
        co_yield thrower();
        parentResumed = true;
    };
    Coroutine c = host->StartCoroutine(parent());
    engine::Engine::RunFrames(2);
    EXPECT_FALSE(c.isRunning());
    // The parent catches nothing, so the child's exception ends it at its co_yield and the line
    // after is not reached.
    EXPECT_FALSE(parentResumed);
    EXPECT_TRUE(log.contains("boom"));
}

// A condition wait whose predicate, like the cached condition waits, is dropped when the
// wait ends.
class Condition final : public engine::CustomYieldInstruction {
public:
    std::function<bool()> predicate;
    // An empty predicate counts as a condition already met, so a wait whose predicate has been
    // dropped does not hold a routine.
    bool keepWaiting() override { return predicate && !predicate(); }
    // Clearing the function also destroys its captures, which the poll test below uses to see when
    // this happens.
    void OnWaitEnded() override { predicate = nullptr; }
};

TEST_F(SchedulerTest, ConditionThatThrowsEndsOnlyItsRoutineAndIsLogged) {
    LogCapture log;
    Condition throwing;
    throwing.predicate = []() -> bool { throw std::runtime_error("bad condition"); };
    auto wait = [](const engine::YieldInstruction* w, bool& resumed) -> Routine {
        co_yield w;
        resumed = true;
    };
    bool resumed = false;
    Coroutine c = host->StartCoroutine(wait(&throwing, resumed));
    // Started after the throwing one, so it shows that the exception does not cut short the rest
    // of the pass. It needs two frames to reach done, and three are run.
    host->StartCoroutine(Frames(trace, 2));
    EXPECT_NO_THROW(engine::Engine::RunFrames(3));
    EXPECT_FALSE(c.isRunning());
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(log.contains("bad condition"));
    EXPECT_EQ(trace.back(), "done");  // the other routine went on
}

// Stopping the waiting routine, or destroying its owner, from inside the poll must not drop
// the predicate while it is still running.
TEST_F(SchedulerTest, StopFromInsideAConditionPollWaitsUntilThePollReturns) {
    // Owned by the predicate's capture, so its destructor runs when the predicate is dropped. If
    // polling is still true at that moment, the function was destroyed during its own call.
    struct Guard {
        const bool* polling;
        bool* droppedWhilePolling;
        ~Guard() {
            if (*polling) *droppedWhilePolling = true;
        }
    };
    for (const bool destroyOwner : {false, true}) {
        auto* owner = GameObject::Create("owner")->AddComponent<Host>();
        bool polling = false, droppedWhilePolling = false, resumed = false;
        Condition condition;
        // The predicate captures the handle by reference, because the handle gets its value only
        // from StartCoroutine further down.
        Coroutine c;
        // The temporary copied into the shared object is destructed here as well. That leaves no
        // mark because polling is still false.
        auto guard = std::make_shared<Guard>(Guard{&polling, &droppedWhilePolling});
        condition.predicate = [&, guard] {
            polling = true;
            if (destroyOwner)
                engine::DestroyImmediate(&owner->gameObject());
            else
                owner->StopCoroutine(c);
            // This gives true, so the condition is met in the very poll that stops the routine.
            // The stop still wins: resumed must stay false.
            const bool answer = guard->polling != nullptr;  // reads the capture after the stop
            polling = false;
            return answer;
        };
        // Leaves the predicate's copy as the last owner. With this reference kept, dropping the
        // predicate would not destroy the guard and the check would see nothing.
        guard.reset();
        auto wait = [](const engine::YieldInstruction* w, bool& done) -> Routine {
            co_yield w;
            done = true;
        };
        c = owner->StartCoroutine(wait(&condition, resumed));
        engine::Engine::RunFrame();
        EXPECT_FALSE(droppedWhilePolling) << "destroy owner: " << destroyOwner;
        EXPECT_FALSE(c.isRunning());
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(condition.predicate);  // the wait ended and let go of its predicate
    }
}

TEST_F(SchedulerTest, EndOfFrameWaitResumesAfterLateUpdateInTheSameFrame) {
    struct Late : engine::Component {
        std::vector<std::string>* trace;
        void LateUpdate() override {
            trace->push_back("late" + std::to_string(engine::Time::frameCount()));
        }
    };
    auto* late = host->gameObject().AddComponent<Late>();
    late->trace = &trace;
    engine::WaitForEndOfFrame eof;
    auto r = [&]() -> Routine {
        co_yield &eof;
        trace.push_back("eof" + std::to_string(engine::Time::frameCount()));
    };
    // This is frame 1. The trace is then cleared, so what the test compares comes from frame 2
    // alone.
    engine::Engine::RunFrame();  // Late has started
    trace.clear();
    host->StartCoroutine(r());
    engine::Engine::RunFrame();
    // A plain wait would resume before LateUpdate and put the two entries the other way round.
    EXPECT_EQ(trace, (std::vector<std::string>{"late2", "eof2"}));
}

}  // namespace

namespace {

// Calls back into the scheduler from a destructor that runs while the coroutine frame is being
// destroyed, so StopAllCoroutines is entered a second time before the first call has returned.
struct StopOnDestroy {
    Host* host;
    ~StopOnDestroy() { host->StopAllCoroutines(); }
};

TEST_F(SchedulerTest, LocalThatStopsItsOwnRoutineWhileTornDownIsSafe) {
    auto routine = [](Host* h) -> Routine {
        StopOnDestroy guard{h};
        for (;;)
            co_yield nullptr;
    };
    host->StartCoroutine(routine(host));
    engine::Engine::RunFrame();
    host->StopAllCoroutines();  // destroying the frame runs the guard, which stops it again
    engine::Engine::RunFrame();
    // There is no value to compare; the test passes by getting through the nested stop and one
    // more frame.
    SUCCEED();
}

}  // namespace

namespace {

// A condition wait that tells whether its routine let go of it.
class Tracked final : public engine::CustomYieldInstruction {
public:
    int ended = 0;
    // Does not let go by itself, so any count in ended comes from the routine being stopped.
    bool keepWaiting() override { return true; }
    void OnWaitEnded() override { ++ended; }
};

// The token is a parameter, so the coroutine frame owns one reference until it is destroyed. The
// test's own reference is the other one, and a use count of 1 therefore means the frame is gone.
Routine HoldToken([[maybe_unused]] std::shared_ptr<int> token) {
    for (;;)
        co_yield nullptr;
}

// A stop that lands inside the routine's own step: the routine still yields once more before
// it suspends, and whatever it yields there is released with it.
TEST_F(SchedulerTest, StopDuringTheStepReleasesWhatTheStepYields) {
    enum class StopBy { StopAll, Deactivate, DestroyOwner };
    for (StopBy by : {StopBy::StopAll, StopBy::Deactivate, StopBy::DestroyOwner}) {
        for (const bool yieldNested : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "stop " << static_cast<int>(by)
                                              << (yieldNested ? ", nested" : ", condition"));
            auto* owner = GameObject::Create("owner")->AddComponent<Host>();
            auto stop = [owner, by] {
                if (by == StopBy::StopAll) owner->StopAllCoroutines();
                if (by == StopBy::Deactivate) owner->gameObject().SetActive(false);
                if (by == StopBy::DestroyOwner) engine::DestroyImmediate(&owner->gameObject());
            };
            auto token = std::make_shared<int>(0);
            Tracked wait;
            bool resumed = false;
            auto routine = [&]() -> Routine {
                // Moves the stop into a step run by the scheduler in a later frame, rather than
                // into the first step inside StartCoroutine.
                co_yield nullptr;
                stop();
                if (yieldNested)
                    co_yield HoldToken(token);
                else
                    co_yield &wait;
                resumed = true;
            };
            Coroutine c = owner->StartCoroutine(routine());
            // The stop happens in the first of these frames; the other two would show a routine
            // that was wrongly resumed.
            engine::Engine::RunFrames(3);
            EXPECT_FALSE(c.isRunning());
            EXPECT_FALSE(resumed);
            EXPECT_EQ(token.use_count(), 1);  // the nested frame is gone
            // Exactly 1, so the wait is let go of once and not twice. In the nested case it was
            // not yielded at all and must stay at 0.
            EXPECT_EQ(wait.ended, yieldNested ? 0 : 1);
        }
    }
}

// A hand-made wait of NaN seconds resumes at the next frame, as the cached waits do.
TEST_F(SchedulerTest, NaNSecondsWaitResumesAtTheNextFrame) {
    // Every ordered comparison with NaN is false, so a plain check that enough time has passed
    // would not come true and the routine would hang.
    engine::WaitForSeconds game(std::nanf(""));
    engine::WaitForSecondsRealtime real(std::nanf(""));
    for (const engine::YieldInstruction* w :
         std::initializer_list<const engine::YieldInstruction*>{&game, &real}) {
        long long resumedAt = -1;
        auto r = [&]() -> Routine {
            co_yield w;
            resumedAt = engine::Time::frameCount();
        };
        const long long startedAt = engine::Time::frameCount();
        host->StartCoroutine(r());
        engine::Engine::RunFrames(3);
        // Not in the starting frame either: the wait still costs one frame.
        EXPECT_EQ(resumedAt, startedAt + 1);
        host->StopAllCoroutines();  // the wait objects are locals of this test
    }
}

}  // namespace

namespace {

// Counts before its first wait, and that part runs inside StartCoroutine, so the count rises even
// when the routine is stopped straight afterwards.
Routine CountedForever(int* started) {
    ++*started;
    for (;;)
        co_yield nullptr;
}

// Starts a fresh routine on the owner whose routines are just being stopped, so the set being
// cleared grows during the clearing.
struct StartOnDestroy {
    Host* host;
    int* started;
    ~StartOnDestroy() { host->StartCoroutine(CountedForever(started)); }
};

// Stopping one owner's routines leaves every other owner's running, and also ends a routine
// that a torn-down local started on the same owner meanwhile.
TEST_F(SchedulerTest, StopAllEndsTheOwnersRoutinesOnly) {
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    int started = 0;
    auto startsOnTeardown = [](Host* h, int* n) -> Routine {
        StartOnDestroy guard{h, n};
        for (;;)
            co_yield nullptr;
    };
    std::vector<Coroutine> mine, theirs;
    for (int i = 0; i < 3; ++i) {
        mine.push_back(host->StartCoroutine(startsOnTeardown(host, &started)));
        theirs.push_back(other->StartCoroutine(Frames(trace, 1000)));
    }
    engine::Engine::RunFrame();
    host->StopAllCoroutines();
    // One new routine per torn-down guard. The test holds no handles to these three, so only the
    // scheduler's count below can show that they ended too.
    EXPECT_EQ(started, 3);
    for (const auto& c : mine)
        EXPECT_FALSE(c.isRunning());
    for (const auto& c : theirs)
        EXPECT_TRUE(c.isRunning());
    engine::Engine::RunFrame();
    // The three left are those of the other owner. Had the replacements survived, the count would
    // be 6.
    EXPECT_EQ(engine::World::Get().scheduler().count(), 3u);
}

}  // namespace

namespace {

// A wait for a started routine ends however that routine ends; the waiter tells a routine
// that ran to its end from one that was cut short.
TEST_F(SchedulerTest, WaiterTellsARoutineThatFinishedFromOneThatWasCutShort) {
    enum class End { Finish, Stop, StopFromInside, Throw, DestroyOwner };
    struct Case {
        End end;
        bool completed;
    };
    for (const Case& c :
         {Case{End::Finish, true}, Case{End::Stop, false}, Case{End::StopFromInside, false},
          Case{End::Throw, false}, Case{End::DestroyOwner, false}}) {
        SCOPED_TRACE(static_cast<int>(c.end));
        LogCapture log;
        auto* owner = GameObject::Create("owner")->AddComponent<Host>();
        bool release = false;
        // The way to end is copied into the closure, while release is taken by reference so that
        // the test can change it between frames.
        auto child = [&, end = c.end]() -> Routine {
            while (!release)
                co_yield nullptr;
            // No co_yield follows, so the body still runs to its closing brace after this stop. It
            // must count as cut short all the same.
            if (end == End::StopFromInside) owner->StopAllCoroutines();
            if (end == End::Throw) throw std::runtime_error("cut");
        };
        Coroutine started = owner->StartCoroutine(child());
        bool resumed = false, sawCompleted = false;
        auto waiter = [&]() -> Routine {
            co_yield started;
            resumed = true;
            // Read at the moment of resuming, since that is when a waiter decides what to do next.
            // In the last case the owner is already destroyed, and the handle must still answer.
            sawCompleted = started.completed();
        };
        host->StartCoroutine(waiter());
        engine::Engine::RunFrame();
        EXPECT_FALSE(started.completed());  // still running
        // These two cases end the child from outside before release is set, so it gets no chance
        // to finish first.
        if (c.end == End::Stop) owner->StopCoroutine(started);
        if (c.end == End::DestroyOwner) engine::DestroyImmediate(&owner->gameObject());
        release = true;
        engine::Engine::RunFrames(3);
        EXPECT_TRUE(resumed);
        EXPECT_EQ(sawCompleted, c.completed);
    }
}

}  // namespace

namespace {

// Polled every frame; lets its routine go every third poll.
class EveryThirdPoll : public engine::CustomYieldInstruction {
public:
    // Polls 1 and 2 answer true and poll 3 answers false. The counter is not reset when a wait
    // ends, so one object yielded again and again lets go on polls 3, 6, 9 and so on.
    bool keepWaiting() override { return ++_polls % 3 != 0; }

private:
    int _polls = 0;
};

// Routines of every kind of wait, started in a known order, resumed over frames in which the
// time scale changes: within a frame's pass they resume in start order, then the end-of-frame
// ones; a game-time wait resumes at the first frame whose game time has reached it, not one
// frame early or late, whatever frames the scheduler leaves unchecked.
TEST_F(SchedulerTest, MixedWaitsResumeInStartOrderOnTheFrameTheirTimeIsReached) {
    // One entry per resumption, in the order they happened. The checks after the loop compare
    // neighbouring entries for order and use waitStart with seconds for timing.
    struct Resume {
        long long frame;
        int id;
        double waitStart;  // game time of the yield it resumed from; -1 for other waits
        float seconds;
    };
    std::vector<Resume> resumes;
    std::vector<double> frameTimes;  // game time at each frame, by frame number
    engine::WaitForEndOfFrame endOfFrame;
    EveryThirdPoll custom;
    const auto seconds = [&](int id, float s) -> Routine {
        // The wait object is a local of the coroutine frame, so it lasts exactly as long as the
        // routine that yields its address.
        const engine::WaitForSeconds wait(s);
        for (;;) {
            // Read just before each yield, because every round of the loop is a new wait counted
            // from its own start.
            const double start = engine::Time::time();
            co_yield &wait;
            resumes.push_back({engine::Time::frameCount(), id, start, s});
        }
    };
    const auto other = [&](int id, const engine::YieldInstruction* w) -> Routine {
        for (;;) {
            co_yield w;
            resumes.push_back({engine::Time::frameCount(), id, -1, 0});
        }
    };
    // Ids in start order; 3 is the end-of-frame one.
    host->StartCoroutine(seconds(0, 0.05f));
    host->StartCoroutine(other(1, nullptr));
    host->StartCoroutine(seconds(2, 1.0f / 60));  // on a frame's edge
    host->StartCoroutine(other(3, &endOfFrame));
    host->StartCoroutine(seconds(4, 0.1f));
    host->StartCoroutine(other(5, &custom));
    // Waits of zero and of negative length have no time to pass, but each still gives up the rest
    // of its frame.
    host->StartCoroutine(seconds(6, 0));
    host->StartCoroutine(seconds(7, -1));
    host->StartCoroutine(seconds(8, 0.7f));
    for (int f = 0; f < 240; ++f) {
        // The scale changes while waits are pending, so an end time cannot be turned into a frame
        // number in advance. With frames of 1/60 second, 0.1 seconds takes 6 frames at scale 1 and
        // 12 at 0.5. At scale 0 game time stands still for ten frames.
        if (f == 40) engine::Time::set_timeScale(0.5f);
        if (f == 90) engine::Time::set_timeScale(0);
        if (f == 100) engine::Time::set_timeScale(2.5f);
        // Makes a slot for the frame the routines were started in. It holds 0, the game time
        // before the first frame, and the late check reads it for routines that resume in frame 1.
        frameTimes.resize(static_cast<std::size_t>(engine::Time::frameCount()) + 1);
        engine::Engine::RunFrame();
        frameTimes.resize(static_cast<std::size_t>(engine::Time::frameCount()) + 1);
        frameTimes[static_cast<std::size_t>(engine::Time::frameCount())] = engine::Time::time();
    }
    host->StopAllCoroutines();  // the wait objects are locals of this test

    int resumedSeconds = 0;
    for (std::size_t i = 0; i < resumes.size(); ++i) {
        const Resume& r = resumes[i];
        if (i > 0 && resumes[i - 1].frame == r.frame) {
            const int before = resumes[i - 1].id;
            // Start order, the end-of-frame routine last.
            EXPECT_TRUE(before != 3 && (r.id == 3 || before < r.id))
                << "frame " << r.frame << ": " << before << " then " << r.id;
        }
        // Only timed waits carry a start time; the others were recorded with -1.
        if (r.waitStart < 0) continue;
        ++resumedSeconds;
        const auto frame = static_cast<std::size_t>(r.frame);
        EXPECT_GE(frameTimes[frame] - r.waitStart, static_cast<double>(r.seconds))
            << "routine " << r.id << " at frame " << r.frame;
        // Not late: at the frame before, the wait had not been reached (or had just begun).
        if (frameTimes[frame - 1] > r.waitStart) {
            // The condition above skips waits that began in the frame just before. Those of 0 and
            // -1 seconds would otherwise fail, as 0 is not less than either length.
            EXPECT_LT(frameTimes[frame - 1] - r.waitStart, static_cast<double>(r.seconds))
                << "routine " << r.id << " at frame " << r.frame;
        }
    }
    // Guards against passing with hardly anything checked. The waits of 0 and -1 seconds can each
    // resume on all 240 frames, which is up to 480 without the longer ones.
    EXPECT_GT(resumedSeconds, 400);
}

}  // namespace
