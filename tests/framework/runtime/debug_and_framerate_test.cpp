/*
 * Checks logging and frame-rate control, both of which keep their state in statics rather than in
 * objects. The logging tests flip the one log switch and read back what a LogCapture collected, so
 * the fixture puts the switch back afterwards. The frame-rate tests call Run and Idle in different
 * orders and read the resulting target from the engine.
 */
#include <gtest/gtest.h>

#include "framework/runtime/Debug.h"
#include "framework/runtime/FramerateManager.h"
#include "support/EngineTest.h"

using CUtility::Debug;
using CUtility::FramerateManager;

namespace {

class DebugTest : public ::testing::Test {
protected:
    // The switch is static and would otherwise stay on for whichever test runs next.
    void TearDown() override { Debug::SetShowLog(false); }
};

TEST_F(DebugTest, WritesNothingWhileSwitchedOff) {
    LogCapture log;
    Debug::SetShowLog(false);
    Debug::Log("hidden");
    Debug::LogErrorFormat("{0} : {1}", "T", 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DebugTest, WritesLevelAndFormattedMessage) {
    LogCapture log;
    Debug::SetShowLog(true);
    // The argument 50.0f goes through the pattern 0.0 and becomes 50.0; the percent sign after the
    // brace is plain text.
    Debug::LogFormat("{0} : Load scene ({1} -> {2}) ({3:0.0}%)", "M", "a", "b", 50.0f);
    Debug::LogWarning("careful");
    Debug::LogException(std::runtime_error("bad"));
    // A failed assert adds no line: the three lines counted below come from the three calls before
    // it.
    Debug::Assert(false, "ignored");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "info: M : Load scene (a -> b) (50.0%)");
    EXPECT_EQ(log.lines[1], "warning: careful");
    EXPECT_EQ(log.lines[2], "exception: bad");
}

TEST_F(DebugTest, BadFormatIsLoggedNotThrown) {
    LogCapture log;
    Debug::SetShowLog(true);
    EXPECT_NO_THROW(Debug::LogFormat("{1}", "only one"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("format failed"), std::string::npos);
}

class FramerateTest : public EngineTest {};

// Two Run calls need two Idle calls. The count goes 1, 2, 1, 0, and only the return to 0 drops the
// target from 60 to 10.
TEST_F(FramerateTest, CountDecidesBetweenRunAndIdleRates) {
    FramerateManager::Run();
    EXPECT_EQ(engine::Engine::targetFrameRate(), 60);
    FramerateManager::Run();
    FramerateManager::Idle();
    EXPECT_EQ(engine::Engine::targetFrameRate(), 60);
    FramerateManager::Idle();
    EXPECT_EQ(engine::Engine::targetFrameRate(), 10);
    EXPECT_EQ(FramerateManager::runCount(), 0);
}

// The count goes 0, -1, 0 here and never reaches 1, so the 33 set by hand survives both calls.
TEST_F(FramerateTest, UnpairedIdleSetsNothingAndRatesHaveAFloor) {
    engine::Engine::set_targetFrameRate(33);
    FramerateManager::Idle();
    EXPECT_EQ(FramerateManager::runCount(), -1);
    FramerateManager::Run();
    EXPECT_EQ(FramerateManager::runCount(), 0);
    EXPECT_EQ(engine::Engine::targetFrameRate(), 33);
    FramerateManager::set_runFramerate(5);
    EXPECT_EQ(FramerateManager::runFramerate(), 10);
    FramerateManager::set_idleFramerate(20);  // count 0: applied at once
    EXPECT_EQ(engine::Engine::targetFrameRate(), 20);
}

}  // namespace
