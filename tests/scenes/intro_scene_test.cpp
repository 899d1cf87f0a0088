// The intro's start-up against the real game server and without one: the loading bar's
// ranges, the server time, the version gate, the failures that only cost a default.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "framework/resources/CResourceManager.h"
#include "framework/runtime/Debug.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "scenes/StartupFixture.h"
#include "support/EngineTest.h"

namespace {

using CUtility::CWebWrapper;

// Log lines with the game time they were written at.
class TimedLog {
public:
    TimedLog() {
        CUtility::Debug::SetShowLog(true);
        engine::Log::SetSink(
            [](engine::LogLevel level, std::string_view message, void* user) {
                static_cast<TimedLog*>(user)->lines.push_back(
                    {engine::Time::unscaledTime(),
                     std::string(engine::Log::LevelName(level)) + ": " + std::string(message)});
            },
            this);
    }
    ~TimedLog() {
        engine::Log::SetSink(nullptr, nullptr);
        CUtility::Debug::SetShowLog(false);
    }
    // The time of the first line holding text; -1 when none does.
    double timeOf(std::string_view text) const {
        for (const auto& [t, line] : lines)
            if (line.find(text) != std::string::npos) return t;
        return -1;
    }
    bool contains(std::string_view text) const { return timeOf(text) >= 0; }
    std::string all() const {
        std::string s;
        for (const auto& [t, line] : lines)
            s += line + "\n";
        return s;
    }
    std::vector<std::pair<double, std::string>> lines;
};

// The bar as each frame leaves it.
struct BarSample {
    double time;
    float stepEnd;  // _maxProgress
    float value;    // what the bar shows for the progress
    float slider;
};

class IntroTest : public StartupTest {
protected:
    // Samples the bar at the end of every frame while the intro is current.
    void RecordBar() {
        hook = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [this] {
            if (zuSceneIntro* scene = intro()) {
                const engine::ui::Slider* bar = scene->_loadingProgress.get();
                samples.push_back({engine::Time::unscaledTime(), scene->_maxProgress,
                                   scene->progressValue(), bar ? bar->value() : -1.0f});
            }
        });
    }
    void TearDown() override {
        if (hook >= 0) engine::Engine::RemoveFrameHook(hook);
        StartupTest::TearDown();
    }

    engine::Engine::HookId hook = -1;
    std::vector<BarSample> samples;
};

TEST_F(IntroTest, StepsRunThroughTheBarsRangesAndTheGameFollowsAFifthOfASecondAfterTheFullBar) {
    webtest::ServerProcess server({"--announce-timeout", "7"});
    UseServer(server);
    TimedLog log;
    Start();
    RecordBar();
    ASSERT_TRUE(RunUntilGameIsUp()) << log.all();

    // Each step ends where the next begins: the bar stands at the old end when a step moves.
    std::vector<float> ends;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!ends.empty() && ends.back() == samples[i].stepEnd) continue;
        if (!ends.empty()) {
            EXPECT_FLOAT_EQ(samples[i].value, ends.back()) << "at " << i;
        }
        ends.push_back(samples[i].stepEnd);
    }
    EXPECT_EQ(ends, (std::vector<float>{0.2f, 0.45f, 0.5f, 0.8f, 1.0f}));
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GE(samples[i].value, samples[i - 1].value) << "the bar went back at " << i;
        EXPECT_GE(samples[i].slider, samples[i - 1].slider) << "the slider went back at " << i;
    }
    ASSERT_FALSE(samples.empty());
    EXPECT_FLOAT_EQ(samples.back().value, 1.0f);
    EXPECT_FLOAT_EQ(samples.back().slider, 1.0f);

    // 0.3 s of game time between the full bar and the request for the game scene.
    double full = -1;
    for (const BarSample& s : samples)
        if (full < 0 && s.value == 1.0f) full = s.time;
    const double toGame = log.timeOf("Load scene (zuSceneIntro -> zuSceneGame) (0.0%)");
    ASSERT_GE(toGame, 0) << log.all();
    EXPECT_NEAR(toGame - full, 0.3, 2.5 / 60);

    // What the intro leaves behind: the server's endpoint settings and time, the sounds.
    EXPECT_EQ(CWebWrapper::timeout(), 7);
    EXPECT_EQ(CWebWrapper::port(), server.port());
    // The server writes its clock in UTC; seconds from 0001-01-01 to the Unix epoch first.
    const double now = 62135596800.0 + static_cast<double>(std::time(nullptr));
    EXPECT_NEAR(CWebWrapper::serverTime(), now, 60);
    for (const char* tag : {"bgm_ordinary", "bgm_boost", "sfx_billing", "sfx_sell"})
        EXPECT_TRUE(CUtility::CResourceManager::Contains(tag)) << tag;
    EXPECT_FALSE(log.contains("error: zuSceneIntro")) << log.all();
}

struct GateCase {
    const char* name;
    std::vector<std::string> serverArgs;
    bool cut;
};
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionGateTest : public IntroTest, public ::testing::WithParamInterface<GateCase> {};

// The installed version is 1.0.0.
TEST_P(VersionGateTest, AnOlderInstalledVersionStopsAtTheUpdateDialogForGood) {
    webtest::ServerProcess server(GetParam().serverArgs);
    UseServer(server);
    Start();
    RecordBar();
    if (!GetParam().cut) {
        EXPECT_TRUE(RunUntilGameIsUp());
        EXPECT_GT(CWebWrapper::serverTime(), 0);
        return;
    }
    EXPECT_FALSE(driver.RunUntil([] { return current() && current() != intro(); }, 20));
    ASSERT_NE(intro(), nullptr);
    EXPECT_TRUE(intro()->isVersionCut());
    EXPECT_TRUE(driver.IsShown("Canvas/pnVersionCut/pnWindow/btnUpdate"));
    // The bar stays where the server data step left it.
    EXPECT_FLOAT_EQ(intro()->progressValue(), 0.45f);
    EXPECT_FLOAT_EQ(samples.back().slider, 0.45f);

    const auto update = driver.Click("Canvas/pnVersionCut/pnWindow/btnUpdate");
    ASSERT_TRUE(update) << update.detail;
    EXPECT_EQ(Opened(), "market://details?id=com.idlemart.game\n");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionGateTest,
    ::testing::Values(GateCase{"same", {"--game-version", "1.0.0"}, false},
                      GateCase{"newer_patch", {"--game-version", "1.0.1"}, true},
                      GateCase{"newer_major", {"--game-version", "2.0"}, true},
                      GateCase{"older", {"--game-version", "0.9.9"}, false},
                      GateCase{"longer_but_equal", {"--game-version", "1.0.0.0"}, false},
                      GateCase{"not_numeric", {"--bad-version"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    std::vector<std::string> serverArgs;
    const char* logged;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerDataFaultTest : public IntroTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ServerDataFaultTest, ABrokenServerAnswerCostsOnlyTheServerTime) {
    webtest::ServerProcess server(GetParam().serverArgs);
    UseServer(server);
    TimedLog log;
    Start();
    ASSERT_TRUE(RunUntilGameIsUp()) << log.all();
    EXPECT_EQ(CWebWrapper::serverTime(), -1);
    EXPECT_TRUE(log.contains(GetParam().logged)) << log.all();
    // The game plays on: the worker hired at the first start sells.
    driver.RunFor(15);
    EXPECT_NE(zuGame::Instance()->player()->status().gold.text(), "0");
    EXPECT_EQ(zuGame::Instance()->idleEarningsCredited().ToString(), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerDataFaultTest,
    ::testing::Values(
        FaultCase{
            "status_500", {"--fault-status", "main=500"}, "error: zuSceneIntro : Response 500"},
        FaultCase{
            "malformed", {"--fault-body", "main=malformed"}, "error: zuSceneIntro : Response 200"},
        FaultCase{"time_in_the_wrong_form", {"--bad-time"}, "is not yyyy-MM-dd HH:mm:ss"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a simulated notch the loading screen's sub-canvas (its texts and bar) is held to the
// safe area below it, while the backdrop still fills the screen.
TEST_F(IntroTest, TheLoadingTextsStayInsideTheSafeAreaAndTheBackdropFillsTheScreen) {
    for (int notch : {0, 150}) {
        SCOPED_TRACE(notch);
        engine::Settings::Set("screen.notch", std::to_string(notch));
        UseNoServer();
        Start();
        engine::Settings::Remove("screen.notch");
        ASSERT_TRUE(driver.RunUntil([] { return intro() != nullptr; }, 5));
        driver.RunFrames(1);
        const auto safe = driver.ScreenRect("Canvas/pnLoading/pnSafeArea");
        const auto backdrop = driver.ScreenRect("Canvas/pnLoading/imgBackground");
        ASSERT_TRUE(safe && backdrop);
        EXPECT_FLOAT_EQ(safe->y + safe->height, 1920.0f - static_cast<float>(notch));
        EXPECT_FLOAT_EQ(safe->y, 0);
        EXPECT_FLOAT_EQ(backdrop->y + backdrop->height, 1920);
        EXPECT_TRUE(driver.IsShown("Canvas/pnLoading/pnSafeArea/sdLoading"));
        engine::Engine::Shutdown();
    }
}

TEST_F(IntroTest, WithoutTheEndpointDocumentTheBuiltInSettingsReachTheServer) {
    webtest::ServerProcess server({"--fault-status", "settings=404", "--announce-timeout", "7"});
    UseServer(server);
    engine::Settings::Set("web.port", std::to_string(server.port()));
    engine::Settings::Set("web.timeout", "4");
    TimedLog log;
    Start();
    ASSERT_TRUE(RunUntilGameIsUp()) << log.all();
    engine::Settings::Remove("web.port");
    EXPECT_TRUE(log.contains("error: zuSceneIntro : Response 404")) << log.all();
    EXPECT_EQ(CWebWrapper::timeout(), 4);
    EXPECT_GT(CWebWrapper::serverTime(), 0);
}

TEST_F(IntroTest, AnEndpointDocumentNamingNoServerLeavesTheBuiltInSettings) {
    // "{}" is valid JSON whose fields all read empty: taken as such, it would send the server
    // data request to "://:0/main" and every purchase validation after it nowhere.
    webtest::ServerProcess server({"--fault-body", "settings=empty-object"});
    UseServer(server);
    engine::Settings::Set("web.port", std::to_string(server.port()));
    TimedLog log;
    Start();
    ASSERT_TRUE(RunUntilGameIsUp()) << log.all();
    engine::Settings::Remove("web.port");
    EXPECT_TRUE(log.contains("error: zuSceneIntro : Endpoint settings name no server")) << log.all();
    EXPECT_EQ(CWebWrapper::protocol(), "https");
    EXPECT_EQ(CWebWrapper::port(), server.port());
    EXPECT_GT(CWebWrapper::serverTime(), 0);
}

TEST_F(IntroTest, AnUnavailableAnalyticsServiceIsLoggedAndTheStartGoesOn) {
    UseNoServer();
    engine::Settings::Set("analytics.fail", "true");
    TimedLog log;
    Start();
    ASSERT_TRUE(RunUntilGameIsUp()) << log.all();
    EXPECT_TRUE(log.contains("error: zuSceneIntro : Analytics dependency status Unavailable"))
        << log.all();
}

TEST_F(IntroTest, AServerThatNeverAnswersCostsTheTwoTimeOutsAndTheGamePlays) {
    webtest::SilentListener silent;
    engine::Settings::Set("web.url_data",
                          "https://127.0.0.1:" + std::to_string(silent.port()) + "/endpoints.json");
    engine::Settings::Set("web.port", std::to_string(silent.port()));
    engine::Settings::Set("web.timeout", "1");
    Start();
    ASSERT_TRUE(RunUntilGameIsUp(10));
    engine::Settings::Remove("web.port");
    // Each request waits its time-out in wall time; the rest of the start-up is quick.
    EXPECT_GE(engine::Time::unscaledTime(), 2.0);
    EXPECT_LE(engine::Time::unscaledTime(), 1 + 1 + 1.0);
    EXPECT_EQ(CWebWrapper::serverTime(), -1);
    driver.RunFor(15);
    EXPECT_NE(zuGame::Instance()->player()->status().gold.text(), "0");
}

}  // namespace
