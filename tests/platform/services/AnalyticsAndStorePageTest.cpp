/*
 * Checks the analytics start-up check, which runs on its own thread, and the opening of the store
 * page through an outside program. The analytics tests wait in real time, with no engine frames.
 * For the store page, a small shell script stands in as the opener and writes down its arguments,
 * which the test reads back from a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "platform/app/Application.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ServiceTestSupport.h"
#include "platform/services/StoreReview.h"

namespace {

using engine::AnalyticsService;

TEST(AnalyticsServiceTest, TheCheckAnswersThroughAFlagThatTheMainThreadPolls) {
    for (const bool fail : {false, true}) {
        AnalyticsService analytics({.fail = fail, .checkSeconds = 0.02});
        EXPECT_FALSE(analytics.answered());
        analytics.CheckAndFixDependencies();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline turns an answer that never comes into a failed assertion instead of a hang.
        while (!analytics.answered() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(analytics.answered());
        EXPECT_EQ(analytics.available(), !fail);
    }
}

TEST(AnalyticsServiceTest, QuittingDuringALongCheckJoinsItsThreadPromptly) {
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope runs the destructor before the time is taken. Waiting out the 60-second
        // check would break the 30-second bound.
        AnalyticsService analytics({.checkSeconds = 60});
        analytics.CheckAndFixDependencies();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

class StorePageTest : public ServiceTest {
protected:
    // The launcher is held by Application, not by the fixture, so without the reset it would carry
    // over into later tests.
    void TearDown() override {
        engine::Application::ResetDefaults();
        ServiceTest::TearDown();
    }
};

TEST_F(StorePageTest, TheStorePageGoesToTheOpenerAsOneArgument) {
    const auto opener = dir / "opener";
    const auto out = dir / "opened.txt";
    // printf repeats its format for each argument, so an address split in two would show up as two
    // lines.
    webtest::WriteFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out.string() + "'\n");
    ::chmod(opener.c_str(), 0700);
    engine::Application::SetUrlLauncher(opener);
    EXPECT_EQ(engine::StoreReview::StorePageAddress(), "market://details?id=com.idlemart.game");
    ASSERT_TRUE(engine::StoreReview::RequestReview());
    // The script runs as a separate process; its output is awaited for up to 300 x 10 ms, about 3
    // seconds.
    for (int i = 0; i < 300 && webtest::ReadFile(out).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(webtest::ReadFile(out), "market://details?id=com.idlemart.game\n");
}

TEST_F(StorePageTest, WithoutAnOpenerItIsLoggedAndAnsweredFalse) {
    LogCapture log;
    engine::Application::SetUrlLauncher(dir / "no-such-opener");
    EXPECT_FALSE(engine::StoreReview::OpenStorePage());
    EXPECT_TRUE(log.contains("market://details?id=com.idlemart.game"));
}

}  // namespace
