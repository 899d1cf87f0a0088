/*
 * Drives the ad service through load, show and answer on the simulated clock, with short load and
 * showing times set before the hub is first asked for. A test starts the service with Init, steps
 * frames until an ad is ready, calls Show and waits for the callback to fill an optional result.
 * An empty optional therefore means that no answer came, which differs from a Failed answer. The
 * scripted presenter chooses the outcome in most tests, while the last test installs its own and
 * answers by hand.
 */
#include <gtest/gtest.h>

#include <optional>

#include "services/ServicesFixture.h"

namespace {

using Result = Advertisement::ShowResult;

class AdvertisementTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // These go in after the base SetUp has started the run and before a test first calls
        // Hub(). A test that needs other times sets the same key again.
        Set("ads.load_seconds", "0.5");
        Set("ads.seconds", "2");
    }
    Advertisement& Ads() { return Hub()->advertisement(); }
    engine::ScriptedAdPresenter& Script() {
        return *Ads().client(Advertisement::kNetwork)->scriptedPresenter();
    }
};

TEST_F(AdvertisementTest, ReadyOnlyBetweenALoadAndTheNextShowing) {
    Ads().Init();
    EXPECT_FALSE(Ads().isReady());
    ASSERT_TRUE(RunUntil([&] { return Ads().isReady(); }, 2)) << "loaded once initialised";
    EXPECT_EQ(Ads().adsReadyClient(), Ads().client(Advertisement::kNetwork));

    std::optional<Result> result;
    // Starts as true so that the later EXPECT_FALSE passes only if the callback ran and saw no
    // ready ad.
    bool readyAtAnswer = true;
    Ads().Show([&](Result r) {
        result = r;
        readyAtAnswer = Ads().isReady();
    });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, Result::Finished);
    EXPECT_FALSE(readyAtAnswer);
    // The next one was asked for before the answer: it arrives with no further call.
    EXPECT_TRUE(RunUntil([&] { return Ads().isReady(); }, 1));
}

TEST_F(AdvertisementTest, EveryResultIsReportedAndReloads) {
    Ads().Init();
    for (Result expected : {Result::Skipped, Result::Failed, Result::Finished}) {
        ASSERT_TRUE(RunUntil([&] { return Ads().isReady(); }, 2));
        Script().Script(expected);
        std::optional<Result> result;
        Ads().Show(std::string(Advertisement::kNetwork), [&](Result r) { result = r; });
        ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, expected);
    }
}

TEST_F(AdvertisementTest, AnUnknownNetworkFailsAtOnce) {
    Ads().Init();
    std::optional<Result> result;
    Ads().Show("NoSuchNetwork", [&](Result r) { result = r; });
    // No frame runs between Show and this check, so the answer has to come from inside the call.
    EXPECT_EQ(result, Result::Failed);
}

TEST_F(AdvertisementTest, NothingReadyLoadsAndAnswersOnlyTheNamedShow) {
    // Far longer than the four seconds this test simulates, so no load can finish and make an ad
    // ready.
    Set("ads.load_seconds", "100");
    Ads().Init();
    engine::Engine::RunFor(1);
    std::optional<Result> named, any;
    Ads().Show(std::string(Advertisement::kNetwork), [&](Result r) { named = r; });
    EXPECT_EQ(named, Result::Failed);
    Ads().Show([&](Result r) { any = r; });
    engine::Engine::RunFor(3);
    EXPECT_FALSE(any) << "no answer when nothing was ready";
}

TEST_F(AdvertisementTest, AFailedNetworkIsNeverReadyAndAnswersNothing) {
    Set("ads.fail_init", "true");
    Ads().Init();
    engine::Engine::RunFor(2);
    EXPECT_FALSE(Ads().isReady());
    std::optional<Result> any;
    Ads().Show([&](Result r) { any = r; });
    engine::Engine::RunFor(2);
    EXPECT_FALSE(any);
    EXPECT_FALSE(Ads().isReady());
}

TEST_F(AdvertisementTest, AShowingPaysThePauseItTook) {
    Set("ads.seconds", "2.5");
    // Pause times are stored against the server time, so one must be known before the showing
    // pauses the game.
    CUtility::CWebWrapper::set_serverTime(1'000'000);
    auto* hub = Hub();
    std::optional<std::int64_t> paused;
    hub->onApplicationPause = [&](bool pausing) {
        if (pausing)
            hub->SavePauseSeconds();
        else
            paused = hub->LoadPauseSeconds();
    };
    Ads().Init();
    ASSERT_TRUE(RunUntil([&] { return Ads().isReady(); }, 2));
    std::optional<Result> result;
    Ads().Show([&](Result r) { result = r; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    // The showing lasts 2.5 seconds and whole seconds are counted, so the half is dropped and 2 is
    // left.
    EXPECT_EQ(paused, 2);
}

// A presenter as the window's overlay is: the player closes it after a second.
class ClosingPresenter : public engine::AdPresenter {
public:
    void Present(double seconds, Answer answer) override {
        lengths.push_back(seconds);
        // Keeps the callback instead of calling it, so the test can look at the paused engine
        // before it answers.
        pendingAnswer = std::move(answer);
    }
    std::vector<double> lengths;
    Answer pendingAnswer;
};

TEST_F(AdvertisementTest, APresenterSetOnceServesEveryLaterInit) {
    auto presenter = std::make_shared<ClosingPresenter>();
    Ads().SetPresenter(presenter);
    for (int start = 0; start < 2; ++start) {
        Ads().Init();
        ASSERT_TRUE(RunUntil([&] { return Ads().isReady(); }, 2));
        std::optional<Result> result;
        Ads().Show([&](Result r) { result = r; });
        // Show has to reach the presenter within the call. The list grows by one per round, to 1
        // and then 2, which shows that the second Init still uses the same presenter.
        ASSERT_EQ(presenter->lengths.size(), static_cast<std::size_t>(start + 1));
        EXPECT_TRUE(engine::Engine::paused());
        // The answer both resumes the engine and reaches the caller's callback before it returns,
        // as no frame runs before the checks below.
        presenter->pendingAnswer(Result::Skipped);
        EXPECT_FALSE(engine::Engine::paused());
        EXPECT_EQ(result, Result::Skipped);
    }
    EXPECT_EQ(presenter->lengths, (std::vector<double>{2.0, 2.0}));
}

}  // namespace
