/*
 * Runs AdsService through initialising, loading and showing on the engine's clock, and watches
 * what a showing does to the application's pause state. The service answers through callbacks on
 * later frames, so the fixture runs the engine until an answer arrives and hands it back as a
 * plain value. Ready takes a service through Initialize and then Load, the order a showing needs.
 * The tests then check the result, its timing, and that the application runs again afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/services/AdsService.h"
#include "platform/services/ServiceTestSupport.h"
#include "platform/time/Clock.h"

namespace {

using engine::AdShowResult;
using engine::AdsService;

// Records the application's pause events as a component sees them.
class PauseProbe : public engine::Component {
public:
    std::vector<bool> events;
    void OnApplicationPause(bool paused) override { events.push_back(paused); }
};

class AdsServiceTest : public ServiceTest {
protected:
    // Turns a callback into a return value by running the engine until the callback has come. No
    // answer gives false, just as a refusal does; the error text is written only when the callback
    // runs.
    bool Answer(const std::function<void(AdsService::Answer)>& call, std::string* error = nullptr) {
        std::optional<bool> result;
        call([&](bool ok, const std::string& e) {
            result = ok;
            if (error) *error = e;
        });
        RunUntil([&] { return result.has_value(); });
        return result.value_or(false);
    }
    // An ASSERT in a helper leaves the helper alone: the failure is recorded, but the calling test
    // goes on.
    void Ready(AdsService& ads) {
        ASSERT_TRUE(Answer([&](auto a) { ads.Initialize(a); }));
        ASSERT_TRUE(Answer([&](auto a) { ads.Load(a); }));
        ASSERT_TRUE(ads.isReady());
    }
};

TEST_F(AdsServiceTest, LoadsAfterItsDelayOnlyOnceInitialised) {
    AdsService ads({.loadSeconds = 0.5});
    EXPECT_FALSE(Answer([&](auto a) { ads.Load(a); })) << "not initialised yet";
    ASSERT_TRUE(Answer([&](auto a) { ads.Initialize(a); }));
    // Taken after Initialize has answered, so the 0.5 seconds measure the load alone.
    const double start = engine::Clock::Now();
    std::optional<bool> loaded;
    ads.Load([&](bool ok, const std::string&) { loaded = ok; });
    RunUntil([&] { return loaded.has_value(); });
    EXPECT_TRUE(*loaded);
    EXPECT_TRUE(ads.isReady());
    EXPECT_NEAR(engine::Clock::Now() - start, 0.5, 0.05);
}

TEST_F(AdsServiceTest, FailureSwitchesKeepItFromBecomingReady) {
    std::string error;
    AdsService failInit({.failInit = true});
    EXPECT_FALSE(Answer([&](auto a) { failInit.Initialize(a); }, &error));
    EXPECT_FALSE(error.empty());
    AdsService failLoad({.failLoad = true});
    // Initialising must succeed here, or the refused load could come from that instead of
    // failLoad.
    ASSERT_TRUE(Answer([&](auto a) { failLoad.Initialize(a); }));
    EXPECT_FALSE(Answer([&](auto a) { failLoad.Load(a); }, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(failLoad.isReady());
}

TEST_F(AdsServiceTest, AShowingPausesTheApplicationForItsLengthAndUsesTheAdvertisementUp) {
    struct Case {
        AdShowResult result;
        double seconds;
    };
    // With adSeconds at 4, a finished showing lasts the full 4 seconds, a skipped one 2 and a
    // failed one none.
    for (const Case& c : {Case{AdShowResult::Finished, 4.0}, Case{AdShowResult::Skipped, 2.0},
                          Case{AdShowResult::Failed, 0.0}}) {
        // A new probe for each case starts with no events, so the comparison below sees exactly
        // one pause and one resume.
        auto* probe = engine::GameObject::Create("probe")->AddComponent<PauseProbe>();
        AdsService ads({.loadSeconds = 0.1, .adSeconds = 4});
        Ready(ads);
        ads.scriptedPresenter()->Script(c.result);
        std::optional<AdShowResult> shown;
        // Starts as true so that a callback that never ran could not pass for one that came after
        // the resume.
        bool pausedAtAnswer = true;
        const double start = engine::Clock::Now();
        ads.Show([&](AdShowResult r) {
            shown = r;
            pausedAtAnswer = engine::Engine::paused();
        });
        EXPECT_TRUE(engine::Engine::paused());
        EXPECT_FALSE(ads.isReady()) << "a showing uses the advertisement up";
        RunUntil([&] { return shown.has_value(); }, 10);
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, c.result);
        EXPECT_FALSE(pausedAtAnswer) << "the result follows the resume";
        EXPECT_NEAR(engine::Clock::Now() - start, c.seconds, 0.05);
        EXPECT_EQ(probe->events, (std::vector<bool>{true, false}));
        EXPECT_FALSE(ads.isReady());
        engine::Destroy(&probe->gameObject());
        engine::Engine::RunFrame();
    }
}

TEST_F(AdsServiceTest, ShowingWithNothingLoadedFailsOnALaterFrameWithoutPausing) {
    AdsService ads({});
    ASSERT_TRUE(Answer([&](auto a) { ads.Initialize(a); }));
    std::optional<AdShowResult> shown;
    ads.Show([&](AdShowResult r) { shown = r; });
    // No frame has run since Show, so an answer here would have come from inside the call.
    EXPECT_FALSE(shown);
    EXPECT_FALSE(engine::Engine::paused());
    RunUntil([&] { return shown.has_value(); });
    EXPECT_EQ(shown, AdShowResult::Failed);
}

TEST_F(AdsServiceTest, AServiceGoneMidShowingLeavesTheApplicationRunning) {
    auto ads = std::make_unique<AdsService>(AdsService::Config{.loadSeconds = 0.1});
    Ready(*ads);
    bool answered = false;
    ads->Show([&](AdShowResult) { answered = true; });
    ASSERT_TRUE(engine::Engine::paused());
    ads.reset();
    // Checked before another frame runs: the destructor itself has to lift the pause.
    EXPECT_FALSE(engine::Engine::paused());
    // Gives an answer left behind by the destroyed service time to turn up.
    engine::Engine::RunFor(6);
    EXPECT_FALSE(answered);
}

}  // namespace
