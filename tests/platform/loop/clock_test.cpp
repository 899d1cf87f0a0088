/*
 * Steps the engine headless and compares its clocks: scaled game time, unscaled time, stopwatches
 * and the wall clock. Expected values come from frames run times the fixed 1/60 s step, plus any
 * wall time added by hand. The frame cap test feeds Time::BeginFrame directly, and the outside
 * wait test measures real time with steady_clock.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

using engine::Clock;
using engine::Engine;
using engine::Time;

namespace {

class ClockTest : public EngineTest {};

TEST_F(ClockTest, HeadlessFramesAdvanceEveryClockByTheFixedStep) {
    engine::Stopwatch watch;
    watch.Start();
    const double wall0 = Clock::WallNow();
    Engine::RunFrames(60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(watch.elapsedSeconds(), 1.0, 1e-9);
    EXPECT_NEAR(Clock::WallNow() - wall0, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
}

TEST_F(ClockTest, TimeScaleSlowsGameTimeOnly) {
    Time::set_timeScale(0.25f);
    Engine::RunFrames(60);
    // 60 frames of 1/60 s make 1 s unscaled, and a scale of 0.25 leaves 0.25 s of game time.
    EXPECT_NEAR(Time::time(), 0.25, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
}

TEST_F(ClockTest, TimeAwayMovesWallClockAndStopwatchesButNotGameTime) {
    engine::Stopwatch watch;
    watch.Start();
    Engine::RunFrames(6);
    const double game = Time::time();
    const double wall = Clock::WallNow();
    Engine::SendApplicationPause(true);
    Clock::AdvanceWallClock(7200);
    Engine::SendApplicationPause(false);
    EXPECT_NEAR(Clock::WallNow() - wall, 7200, 1e-6);
    // Six frames give 0.1 s before the pause and AdvanceWallClock adds 7200 s.
    EXPECT_NEAR(watch.elapsedSeconds(), 7200.1, 1e-6);
    EXPECT_DOUBLE_EQ(Time::time(), game);
    Engine::RunFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);  // no leap of game time after the pause
}

TEST_F(ClockTest, OneFrameOfGameTimeIsCapped) {
    Time::BeginFrame(5.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
}

TEST_F(ClockTest, PendingOutsideAnswerKeepsHeadlessLoopBehindWallTime) {
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope ends the wait before outsideWaits() is read, so the count must be back
        // at 0.
        engine::OutsideWait wait;
        Engine::RunFrames(12);  // 0.2 s of simulated time
    }
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(real, 0.19);
    EXPECT_EQ(Engine::outsideWaits(), 0);
}

TEST_F(ClockTest, StopwatchPausesAndRestarts) {
    engine::Stopwatch watch;
    EXPECT_DOUBLE_EQ(watch.elapsedSeconds(), 0);
    watch.Start();
    Engine::RunFrames(30);
    watch.Stop();
    Engine::RunFrames(30);
    // Only the 30 frames before Stop count; Restart then drops this 0.5 s and measures from zero.
    EXPECT_NEAR(watch.elapsedSeconds(), 0.5, 1e-9);
    watch.Restart();
    Engine::RunFrames(6);
    EXPECT_NEAR(watch.elapsedSeconds(), 0.1, 1e-9);
}

}  // namespace
