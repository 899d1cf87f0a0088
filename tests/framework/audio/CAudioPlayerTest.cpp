// The audio player over the real mixer, with no device: every frame the test renders one
// frame's worth of audio, so what the player does is heard sample by sample.

#include "framework/audio/CAudioPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/runtime/Debug.h"
#include "platform/audio/AudioSettings.h"
#include "platform/loop/Engine.h"
#include "platform/object/World.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

namespace {

using CUtility::CAudioPlayer;
using CUtility::Debug;
using Category = CAudioPlayer::Category;
using ClearFlag = CAudioPlayer::ClearFlag;

constexpr int kFramesPerStep = 800;  // 48 kHz at 60 frames a second

// Builds a one-channel clip whose samples all have the same value, so a rendered sample shows the
// gain directly: level 0.5 at source volume 0.5 is heard as 0.25. A duration of 5 seconds at 22050
// Hz makes 110250 samples.
std::shared_ptr<engine::AudioClip> Constant(double seconds, float level, int rate = 48000) {
    return engine::AudioClip::Create(
        "constant", 1, rate, std::vector<float>(static_cast<std::size_t>(seconds * rate), level));
}

// Runs the player inside the engine's frame loop and keeps the latest rendered block. A test calls
// the player, steps frames with Frames or Seconds, and then reads lastBlock through LastPeak or
// LastLevel. Nothing is rendered between steps, so a check made directly after a call sees only
// what that call did synchronously.
class CAudioPlayerTest : public EngineTest {
protected:
    // The base set-up comes first and the audio options are applied before the player is fetched,
    // so the player starts on the mixer that this test renders.
    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioDeviceOptions options;
        options.driver = "none";  // this test renders the mixer itself
        engine::AudioSettings::Configure(options);
        Debug::SetShowLog(true);
        // Rendering at the end of the frame lets the block include volume changes made earlier in
        // the same frame. The block holds two interleaved samples per audio frame, 1600 floats in
        // all, and each frame replaces the previous block.
        _hook = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [this] {
            std::vector<float> block(kFramesPerStep * 2);
            engine::AudioSettings::mixer().Render(block.data(), kFramesPerStep);
            lastBlock = block;
        });
        player = CAudioPlayer::Instance();
    }
    void TearDown() override {
        // The hook captures this fixture and uses the mixer, so it must be gone before the base
        // class tears the engine down.
        engine::Engine::RemoveFrameHook(_hook);
        Debug::SetShowLog(false);
        EngineTest::TearDown();
    }

    void Frames(int n) { engine::Engine::RunFrames(n); }
    void Seconds(double s) { engine::Engine::RunFor(s); }
    // Largest magnitude over both channels of the latest block. It is also 0 before the first
    // frame has been rendered, so a check for silence needs at least one frame run beforehand.
    float LastPeak() const {
        float peak = 0;
        for (float v : lastBlock)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }
    // The first channel of the last audio frame, index 1598 of 1600. Reading the end of the block
    // gives the level most recently reached, and an empty block reads as 0.
    float LastLevel() const { return lastBlock.empty() ? 0.0f : lastBlock[lastBlock.size() - 2]; }

    // Holds the logged lines. A test that checks several cases in a loop has to clear them between
    // cases.
    LogCapture log;
    CAudioPlayer* player = nullptr;
    std::vector<float> lastBlock;

private:
    // Kept so that TearDown can remove exactly the hook that SetUp added.
    engine::Engine::HookId _hook = 0;
};

// ---- Category settings ----------------------------------------------------------------------

TEST_F(CAudioPlayerTest, CategoriesStartAtHalfVolumeUnmutedAndClampVolumes) {
    EXPECT_FLOAT_EQ(CAudioPlayer::GetVolume(Category::Bgm), 0.5f);
    EXPECT_FALSE(CAudioPlayer::isSfxMute());
    struct Case {
        float set;
        float stored;
    };
    // Values outside 0..1 are clamped to the nearer end: 1.5 is stored as 1 and -2 as 0, while 0.3
    // is kept as it is.
    for (Case c : {Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{0.3f, 0.3f}}) {
        CAudioPlayer::SetVolume(Category::Voice, c.set);
        EXPECT_FLOAT_EQ(CAudioPlayer::volumeVoice(), c.stored) << c.set;
    }
    EXPECT_TRUE(log.contains("CUtility.CAudioPlayer : setVolume"));
}

// Mute is a state of the category: A gets it when it is set, and B, registered afterwards, takes
// it over at registration.
TEST_F(CAudioPlayerTest, MuteReachesEverySourceOfTheCategoryAndNewOnes) {
    CAudioPlayer::SetBgm("A", Constant(1, 0.5f));
    CAudioPlayer::set_isBgmMute(true);
    CAudioPlayer::SetBgm("B", Constant(1, 0.5f));
    EXPECT_TRUE(CAudioPlayer::GetBgm("A")->mute());
    EXPECT_TRUE(CAudioPlayer::GetBgm("B")->mute());
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    Frames(2);
    // Muting does not stop a source. A goes on playing while its output is zero, so it is heard
    // again on unmuting without a new play.
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("A"));
    EXPECT_EQ(LastPeak(), 0.0f);
    CAudioPlayer::SetMute(Category::Bgm, false);
    Frames(2);
    EXPECT_FLOAT_EQ(LastLevel(), 0.25f);  // clip 0.5 at category volume 0.5
}

// How SetVolume carries over to registered sources (the rule in CAudioPlayer.h).
TEST_F(CAudioPlayerTest, SetVolumeKeepsEachSourceRelativeToItsCategory) {
    CAudioPlayer::SetBgm("A", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    Frames(1);
    auto* source = CAudioPlayer::GetBgm("A");
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    // The source scales by new over old category volume: 0.5 * (0.25 / 0.5) = 0.25.
    CAudioPlayer::set_volumeBgm(0.25f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(LastLevel(), 0.25f);

    // A source set below its category stays below it in proportion, within 0..1.
    source->set_volume(0.125f);
    // The source is at half of its category, 0.125 of 0.25, so at category volume 1 it comes to
    // 0.5.
    CAudioPlayer::set_volumeBgm(1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);

    // From silence there is nothing to keep: the source takes the new level.
    CAudioPlayer::set_volumeBgm(0.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    CAudioPlayer::set_volumeBgm(0.8f);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

// Raising the category from 0.5 to 1 in the middle of two fades must double the current volume of
// each and the level the fade-in is heading for. Scaling only the current volume would let the
// next fade step pull it back.
TEST_F(CAudioPlayerTest, SetVolumeDuringAFadeMovesTheFadeInProportion) {
    CAudioPlayer::SetBgm("In", Constant(10, 1.0f));
    CAudioPlayer::SetBgm("Out", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("Out", 0, 0, true);
    CAudioPlayer::PlayBgm("In", 0, 1.0f, true);  // 0 -> 0.5 over a second
    CAudioPlayer::StopBgm("Out", 1.0f);          // 0.5 -> 0 over a second
    Seconds(0.5);
    auto* in = CAudioPlayer::GetBgm("In");
    auto* out = CAudioPlayer::GetBgm("Out");
    const float inHalf = in->volume();
    const float outHalf = out->volume();
    EXPECT_NEAR(inHalf, 0.25f, 0.02f);
    // Both sources are near 0.25 here, half way through their one-second fades, so doubling takes
    // them to about 0.5.
    CAudioPlayer::set_volumeBgm(1.0f);
    EXPECT_NEAR(in->volume(), inHalf * 2, 1e-5);
    EXPECT_NEAR(out->volume(), std::min(1.0f, outHalf * 2), 1e-5);
    float target = 0;
    // Faders are looked up by category and tag joined with "::". The target was 0.5 when the fade
    // began and has doubled along with the category.
    ASSERT_TRUE(player->fadeTarget("Bgm::In", &target));
    EXPECT_FLOAT_EQ(target, 1.0f);
    Frames(1);  // no jump back toward the old levels
    EXPECT_NEAR(in->volume(), inHalf * 2, 0.05f);
    // Together with the first half second this passes the one-second end of both fades, so In
    // rests at its new target and Out has stopped.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(in->volume(), 1.0f);
    EXPECT_FALSE(out->isPlaying());
    EXPECT_FLOAT_EQ(out->volume(), 0.0f);
}

// The fade begins with a target of 0, which no ratio can scale. The level set half way through has
// to become the target itself, or the source would end up silent.
TEST_F(CAudioPlayerTest, AFadeInFromASilentCategoryReachesTheLevelSetLater) {
    CAudioPlayer::set_volumeBgm(0.0f);
    CAudioPlayer::SetBgm("A", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("A", 0, 0.5f, true);
    Seconds(0.25);
    CAudioPlayer::set_volumeBgm(0.6f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(CAudioPlayer::GetBgm("A")->volume(), 0.6f);
}

// ---- Registration and missing sources -------------------------------------------------------

TEST_F(CAudioPlayerTest, PlayingAnUnregisteredTagLogsAndDoesNothingElse) {
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);
    EXPECT_TRUE(
        log.contains("error: CUtility.CAudioPlayer : 존재하지 않는 출력원 (Bgm - Ordinary)"));
    EXPECT_FALSE(CAudioPlayer::HasBgm("Ordinary"));
    // An unregistered tag must leave no trace: neither a category table nor an audio source
    // component is created by trying to play it.
    EXPECT_EQ(player->categoryCount(), 0u);
    EXPECT_EQ(player->gameObject().GetComponents<engine::AudioSource>().size(), 0u);
}

// A caller that waits for its callback would hang if a missing source swallowed it. Each call here
// therefore answers once and synchronously, without a frame being run, whether or not it logs the
// missing source.
TEST_F(CAudioPlayerTest, MissingSourcesStillAnswerTheirCallbacks) {
    struct Case {
        const char* name;
        void (*call)(CAudioPlayer::Callback);
        bool logsMissing;
    };
    const Case cases[] = {
        {"PlaySfx", [](auto cb) { CAudioPlayer::PlaySfx("none", 0, 0, false, {}, cb); }, true},
        {"Stop", [](auto cb) { CAudioPlayer::Stop(Category::Sfx, "none", 0.5f, cb); }, true},
        {"Pause", [](auto cb) { CAudioPlayer::Pause(Category::Sfx, "none", 0.5f, cb); }, false},
        {"UnPause", [](auto cb) { CAudioPlayer::UnPause(Category::Sfx, "none", 0.5f, cb); }, false},
        {"StopCategory", [](auto cb) { CAudioPlayer::StopSfxAll(0.5f, cb); }, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, because the line logged by an earlier call would otherwise
        // satisfy the check for a later one.
        log.lines.clear();
        int calls = 0;
        c.call([&] { ++calls; });
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(log.contains("존재하지 않는 출력원 (Sfx - none)"), c.logsMissing) << c.name;
    }
}

// Registering a null clip still creates the category's table, so the count is 1, but the tag stays
// missing and later calls treat it like one that was never registered.
TEST_F(CAudioPlayerTest, AMissingClipCreatesTheTableButNoSource) {
    CAudioPlayer::SetBgm("Boost", nullptr);
    EXPECT_EQ(player->categoryCount(), 1u);
    EXPECT_FALSE(CAudioPlayer::HasBgm("Boost"));
    CAudioPlayer::PlayBgm("Boost", 0, 0.5f, true);
    EXPECT_TRUE(log.contains("존재하지 않는 출력원 (Bgm - Boost)"));
    Frames(3);  // and the game goes on
    EXPECT_EQ(CAudioPlayer::GetLength(Category::Bgm, "Boost"), 0.0f);
}

TEST_F(CAudioPlayerTest, RegisteringAgainKeepsTheSourceAndSwapsTheClipForTheNextStart) {
    CAudioPlayer::SetSfx("Sell", Constant(5, 0.2f));
    auto* first = CAudioPlayer::GetSfx("Sell");
    CAudioPlayer::set_volumeSfx(1.0f);
    CAudioPlayer::PlaySfx("Sell");
    Frames(1);
    EXPECT_FLOAT_EQ(LastLevel(), 0.2f);
    // The new clip has another sample rate on purpose. Its length must still read as 5 seconds,
    // and the source pointer that callers may hold must stay the same.
    CAudioPlayer::SetSfx("Sell", Constant(5, 0.4f, 22050));
    EXPECT_EQ(CAudioPlayer::GetSfx("Sell"), first);
    Frames(1);
    EXPECT_FLOAT_EQ(LastLevel(), 0.2f);  // still the clip it started with
    CAudioPlayer::PlaySfx("Sell");
    Frames(1);
    EXPECT_FLOAT_EQ(LastLevel(), 0.4f);
    EXPECT_FLOAT_EQ(CAudioPlayer::GetLength(Category::Sfx, "Sell"), 5.0f);
}

// The source is removed while it is playing, so the removal has to silence it as well as drop its
// tag and component.
TEST_F(CAudioPlayerTest, ARemovedSourceIsGoneAndItsTagCanBeRegisteredAgain) {
    CAudioPlayer::SetVoice("Hello", Constant(1, 0.5f));
    CAudioPlayer::PlayVoice("Hello");
    CAudioPlayer::RemoveVoice("Hello");
    EXPECT_FALSE(CAudioPlayer::HasVoice("Hello"));
    Frames(2);
    EXPECT_EQ(LastPeak(), 0.0f);
    EXPECT_EQ(player->gameObject().GetComponents<engine::AudioSource>().size(), 0u);
    CAudioPlayer::SetVoice("Hello", Constant(1, 0.5f));
    EXPECT_TRUE(CAudioPlayer::HasVoice("Hello"));
}

// ---- Plays, deferred plays and fades --------------------------------------------------------

TEST_F(CAudioPlayerTest, PlayingANeverFadedSourceAgainRestartsItAtOnce) {
    CAudioPlayer::SetSfx("Sell", Constant(5, 0.5f));
    CAudioPlayer::PlaySfx("Sell");
    Seconds(1.0);
    EXPECT_GT(CAudioPlayer::GetCurrentTime(Category::Sfx, "Sell"), 0.9f);
    int started = 0;
    CAudioPlayer::PlaySfx("Sell", 0, 0, false, [&] { ++started; });
    // The start callback has already run when PlaySfx returns. With no fader on the tag there is
    // nothing to wait for.
    EXPECT_EQ(started, 1);
    Frames(1);
    EXPECT_LT(CAudioPlayer::GetCurrentTime(Category::Sfx, "Sell"), 0.1f);
}

// Once a tag has a fader, a play during a running fade is put off until the fade ends. The last
// callback then runs twice: at once, when the play is put off, and again when it goes ahead. Code
// that uses it must cope with both calls.
TEST_F(CAudioPlayerTest, OnceFadedAPlayWhileSoundingWaitsForTheFadeAndAnswersAtOnce) {
    CAudioPlayer::SetSfx("Jingle", Constant(10, 0.5f));
    CAudioPlayer::PlaySfx("Jingle", 0, 0, true);
    CAudioPlayer::StopSfx("Jingle", 0.5f);  // the tag now has a fader
    // Five frames take the half-second fade about 0.08 seconds in, so the source is still sounding
    // when the next play arrives.
    Frames(5);
    int started = 0, answered = 0;
    CAudioPlayer::PlaySfx(
        "Jingle", 0, 0, false, [&] { ++started; }, [&] { ++answered; });
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(log.contains("error: CUtility.CAudioPlayer : 현재 재생 중입니다. (Jingle)"));
    // The fade ends about five frames before this wait does, which leaves the restarted sound well
    // under 0.2 seconds in.
    Seconds(0.5);
    // The fade-out ended, stopped the source, and the deferred play went ahead.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(CAudioPlayer::IsSfxPlaying("Jingle"));
    EXPECT_LT(CAudioPlayer::GetCurrentTime(Category::Sfx, "Jingle"), 0.2f);  // from the start
}

// Replacing a fade answers the old fade's callback inside the new call, although that fade never
// reached its target. No callback is lost, and the order is old before new.
TEST_F(CAudioPlayerTest, ANewFadeStopsTheRunningOneAndAnswersItsCallbackFirst) {
    CAudioPlayer::SetSfx("A", Constant(10, 0.5f));
    std::vector<std::string> order;
    CAudioPlayer::PlaySfx("A", 0, 1.0f, true, {}, [&] { order.push_back("fade-in"); });
    Frames(10);
    // A copy of the handle, so the first fade can still be asked about after the tag has moved on
    // to another one.
    const engine::Coroutine firstFade = player->fader("Sfx::A")->routine;
    EXPECT_TRUE(firstFade.isRunning());
    CAudioPlayer::Stop(Category::Sfx, "A", 0.5f, [&] { order.push_back("fade-out"); });
    EXPECT_EQ(order, std::vector<std::string>{"fade-in"});
    Frames(1);
    EXPECT_FALSE(firstFade.isRunning());
    Seconds(0.6);
    EXPECT_EQ(order, (std::vector<std::string>{"fade-in", "fade-out"}));
    EXPECT_FALSE(CAudioPlayer::IsSfxPlaying("A"));
    // A later fade on the tag does not answer the finished one again.
    CAudioPlayer::PlaySfx("A", 0, 0.2f, true);
    Seconds(0.3);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(CAudioPlayerTest, AFadeOutEndsInSilence) {
    CAudioPlayer::SetBgm("Ordinary", Constant(10, 1.0f));
    CAudioPlayer::set_volumeBgm(1.0f);
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);
    Frames(2);
    EXPECT_FLOAT_EQ(LastLevel(), 1.0f);
    bool done = false;
    CAudioPlayer::StopBgm("Ordinary", 0.5f, [&] { done = true; });
    float previous = 1.0f;
    // The fade takes about 30 frames. The frame limit below ends the test if the callback never
    // comes, since the loop would otherwise not finish.
    while (!done) {
        Frames(1);
        ASSERT_LE(LastLevel(), previous + 1e-6f);  // falls, never rises
        previous = LastLevel();
        ASSERT_LT(engine::Time::frameCount(), 200);
    }
    // The callback arrives during a frame, so one more is run to check a whole block rendered
    // after it.
    Frames(1);
    EXPECT_EQ(LastPeak(), 0.0f);
    EXPECT_TRUE(player->isStopped(Category::Bgm, "Ordinary"));
}

TEST_F(CAudioPlayerTest, ADelayedFadeInStartsAfterTheDelayAndReachesItsLevelOnTime) {
    CAudioPlayer::SetBgm("Boost", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("Boost", 0.5f, 0.5f, true);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Boost"));
    Seconds(0.45);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Boost"));
    Seconds(0.1);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Boost"));
    EXPECT_LT(CAudioPlayer::GetBgm("Boost")->volume(), 0.2f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(CAudioPlayer::GetBgm("Boost")->volume(), 0.5f);
}

TEST_F(CAudioPlayerTest, ADelayedSectionPlaysExactlyItsLength) {
    CAudioPlayer::SetSfx("Voice", Constant(3, 0.5f));
    int started = 0, answered = 0;
    CAudioPlayer::PlaySfxSection(
        "Voice", 0.5f, 1.0f, 0.25f, 0, [&] { ++started; }, [&] { ++answered; });
    // Count the sounding audio frames from here on.
    long long sounding = 0;
    // Two seconds of frames, enough to cover the wait and the whole section. Only the first
    // channel is counted, so each audio frame counts once.
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        for (std::size_t i = 0; i < lastBlock.size(); i += 2)
            sounding += lastBlock[i] != 0.0f;
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(answered, 1);
    // 24000 audio frames are half a second at 48 kHz. The tolerance is one rendered block of 800.
    EXPECT_NEAR(sounding, 24000, kFramesPerStep);
    EXPECT_FALSE(CAudioPlayer::IsSfxPlaying("Voice"));
}

TEST_F(CAudioPlayerTest, OneShotsOverlapOnTheirSource) {
    CAudioPlayer::SetSfx("Sell", Constant(0.5, 0.3f));
    CAudioPlayer::set_volumeSfx(1.0f);
    CAudioPlayer::PlaySfxOneShot("Sell");
    CAudioPlayer::PlaySfxOneShot("Sell");
    Frames(1);
    // Two overlapping one-shots add up, 0.3 + 0.3. A second shot that replaced the first would
    // read 0.3.
    EXPECT_FLOAT_EQ(LastLevel(), 0.6f);
    Seconds(0.6);
    EXPECT_FALSE(CAudioPlayer::IsSfxPlaying("Sell"));
}

// Passing false for the loop argument leaves a flag set earlier in place, so a source that has
// looped once goes on looping on later plays.
TEST_F(CAudioPlayerTest, LoopAwarePlaysSetTheLoopFlagButNeverClearIt) {
    CAudioPlayer::SetBgm("A", Constant(0.1, 0.5f));
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    EXPECT_TRUE(CAudioPlayer::GetBgm("A")->loop());
    CAudioPlayer::PlayBgm("A", 0, 0, false);
    EXPECT_TRUE(CAudioPlayer::GetBgm("A")->loop());
    // The clip lasts 0.1 seconds, so playing after half a second is possible only because it
    // loops.
    Seconds(0.5);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("A"));
}

// The game's jar switch: every music source fades out while the other tune fades in, and back.
TEST_F(CAudioPlayerTest, MusicCrossFadesToTheBoostTuneAndBack) {
    CAudioPlayer::SetBgm("Ordinary", Constant(10, 0.4f));
    CAudioPlayer::SetBgm("Boost", Constant(10, 0.8f));
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);
    Frames(2);
    EXPECT_FLOAT_EQ(LastLevel(), 0.2f);
    for (int round = 0; round < 2; ++round) {
        const char* to = round == 0 ? "Boost" : "Ordinary";
        const char* from = round == 0 ? "Ordinary" : "Boost";
        SCOPED_TRACE(to);
        // The stop of the whole category must come before the play. In the other order it would
        // fade out the tune that is being brought in as well.
        CAudioPlayer::StopBgmAll(0.5f);
        CAudioPlayer::PlayBgm(to, 0, 0.5f, true);
        // Half way through the two fades both tunes must be playing. The second wait goes past
        // their end, after which only the new one is left.
        Seconds(0.25);
        EXPECT_TRUE(CAudioPlayer::IsBgmPlaying(from));
        EXPECT_TRUE(CAudioPlayer::IsBgmPlaying(to));
        Seconds(0.35);
        EXPECT_FALSE(CAudioPlayer::IsBgmPlaying(from));
        EXPECT_TRUE(CAudioPlayer::IsBgmPlaying(to));
        EXPECT_FLOAT_EQ(CAudioPlayer::GetBgm(to)->volume(), 0.5f);
    }
    // The second round ends on Ordinary, so the level is 0.4 * 0.5 = 0.2 again. Boost on its own
    // would read 0.4.
    EXPECT_FLOAT_EQ(LastLevel(), 0.2f);
}

// ---- Pauses ---------------------------------------------------------------------------------

TEST_F(CAudioPlayerTest, APausedSourceStaysSilentUntilResumed) {
    CAudioPlayer::SetBgm("A", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    Seconds(0.5);
    bool paused = false;
    CAudioPlayer::Pause(Category::Bgm, "A", 0.25f, [&] { paused = true; });
    // Slightly longer than the 0.25-second fade, so the source is fully paused before its position
    // is noted.
    Seconds(0.3);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(player->isPaused(Category::Bgm, "A"));
    const float at = CAudioPlayer::GetCurrentTime(Category::Bgm, "A");
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        ASSERT_EQ(LastPeak(), 0.0f) << f;
    }
    EXPECT_FLOAT_EQ(CAudioPlayer::GetCurrentTime(Category::Bgm, "A"), at);
    CAudioPlayer::UnPause(Category::Bgm, "A", 0.25f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(LastLevel(), 0.5f);
    EXPECT_GT(CAudioPlayer::GetCurrentTime(Category::Bgm, "A"), at);
}

// The number of answers depends on the table, not on the sources in it: no table gives none, an
// empty table gives one at once, and three fading sources give one when they are all done.
TEST_F(CAudioPlayerTest, PauseCategoryAnswersOnceWhateverItHolds) {
    int calls = 0;
    auto count = [&] { ++calls; };
    CAudioPlayer::PauseVoiceAll(0, count);  // no table: nothing, no answer
    EXPECT_EQ(calls, 0);
    CAudioPlayer::RemoveVoice("x");  // leaves an empty table
    CAudioPlayer::PauseVoiceAll(0, count);
    EXPECT_EQ(calls, 1);

    calls = 0;
    for (const char* tag : {"a", "b", "c"}) {
        CAudioPlayer::SetSfx(tag, Constant(10, 0.1f));
        CAudioPlayer::PlaySfx(tag);
    }
    CAudioPlayer::PauseSfxAll(0.25f, count);
    EXPECT_EQ(calls, 0);
    Seconds(0.5);
    EXPECT_EQ(calls, 1);
    for (const char* tag : {"a", "b", "c"})
        EXPECT_TRUE(player->isPaused(Category::Sfx, tag));
}

// A source that has not played yet has no pause state, so both queries return false. "Not paused"
// therefore must not be read as "stopped", nor the other way round.
TEST_F(CAudioPlayerTest, UnknownPauseStateIsNeitherPausedNorStopped) {
    CAudioPlayer::SetSfx("fresh", Constant(1, 0.1f));
    EXPECT_FALSE(player->isPaused(Category::Sfx, "fresh"));
    EXPECT_FALSE(player->isStopped(Category::Sfx, "fresh"));
    EXPECT_TRUE(log.contains("error: CUtility.CAudioPlayer : 일시정지 여부가 없습니다."));
    EXPECT_FALSE(player->isPaused(Category::Sfx, "nobody"));
    EXPECT_TRUE(log.contains("CUtility.CAudioPlayer : Sfx::nobody 출력원이 없습니다."));
    // Pausing a source that never played keeps it unknown.
    CAudioPlayer::Pause(Category::Sfx, "fresh");
    EXPECT_FALSE(player->isPaused(Category::Sfx, "fresh"));
}

// A paused source reads as not playing, so stop takes it as already stopped; it must still let
// go of the held voice, or the application's return would resume a stopped sound.
TEST_F(CAudioPlayerTest, StoppingAPausedSourceKeepsItStoppedThroughAResume) {
    CAudioPlayer::SetBgm("A", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    Seconds(0.5);
    CAudioPlayer::Pause(Category::Bgm, "A");
    int stopped = 0;
    CAudioPlayer::StopBgm("A", 0.25f, [&] { ++stopped; });
    EXPECT_EQ(stopped, 1);  // nothing to fade: answered at once
    EXPECT_TRUE(player->isStopped(Category::Bgm, "A"));
    // Leaving and returning resumes what was held, so a voice still held after the stop would
    // start sounding again here. The explicit unpause that follows tries the other way to wake it.
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    CAudioPlayer::UnPause(Category::Bgm, "A");
    Frames(2);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("A"));
    EXPECT_EQ(LastPeak(), 0.0f);
    EXPECT_EQ(CAudioPlayer::GetCurrentTime(Category::Bgm, "A"), 0.0f);
    CAudioPlayer::PlayBgm("A");  // and it starts again from the top
    Frames(1);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("A"));
    EXPECT_LT(CAudioPlayer::GetCurrentTime(Category::Bgm, "A"), 0.1f);
}

// The hold and the release take effect inside the calls themselves: the sources already read as
// not playing before another frame has run.
TEST_F(CAudioPlayerTest, ApplicationPauseHoldsEverythingAndReturnResumes) {
    CAudioPlayer::SetBgm("A", Constant(10, 1.0f));
    CAudioPlayer::SetSfx("B", Constant(10, 1.0f));
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    CAudioPlayer::PlaySfx("B", 0, 0, true);
    Frames(2);
    engine::Engine::SendApplicationPause(true);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("A"));
    EXPECT_FALSE(CAudioPlayer::IsSfxPlaying("B"));
    engine::Engine::SendApplicationPause(false);
    Frames(1);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("A"));
    EXPECT_FLOAT_EQ(LastLevel(), 1.0f);  // 0.5 + 0.5
}

// ---- Stopping groups ------------------------------------------------------------------------

TEST_F(CAudioPlayerTest, StopCategoryAnswersOnlyAfterEveryFadeHasEnded) {
    for (const char* tag : {"Ordinary", "Boost", "Extra"}) {
        CAudioPlayer::SetBgm(tag, Constant(10, 0.2f));
        CAudioPlayer::PlayBgm(tag, 0, 0, true);
    }
    // Extra is already fading out slowly: the category's stop takes that fade over.
    CAudioPlayer::Stop(Category::Bgm, "Extra", 5.0f);
    int calls = 0;
    CAudioPlayer::StopBgmAll(0.5f, [&] { ++calls; });
    Seconds(0.4);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Ordinary"));
    Seconds(0.2);
    EXPECT_EQ(calls, 1);
    for (const char* tag : {"Ordinary", "Boost", "Extra"}) {
        EXPECT_FALSE(CAudioPlayer::IsBgmPlaying(tag)) << tag;
    }
    Frames(1);
    EXPECT_EQ(LastPeak(), 0.0f);
    // Runs on past the end to show that the shared callback does not come a second time.
    Seconds(1.0);
    EXPECT_EQ(calls, 1);
}

// The callback has to cover sources in three different states: A playing, B already fading, and C
// never started. C has no fade to wait for, yet it must neither hold the answer back nor set it
// off early.
TEST_F(CAudioPlayerTest, StopAllCountsEverySourceOfEveryCategory) {
    CAudioPlayer::SetBgm("A", Constant(10, 0.2f));
    CAudioPlayer::SetSfx("B", Constant(10, 0.2f));
    CAudioPlayer::SetVoice("C", Constant(10, 0.2f));  // never played: stops at once
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    CAudioPlayer::PlaySfx("B", 0, 0, true);
    CAudioPlayer::Stop(Category::Sfx, "B", 1.0f);  // a slow fade, taken over below
    Seconds(0.5);
    int calls = 0;
    CAudioPlayer::StopAll(0.25f, [&] { ++calls; });
    // B has half of its one-second fade left, more than this wait, so it can have stopped only if
    // the 0.25-second fade took over.
    Seconds(0.3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("A"));
    EXPECT_FALSE(CAudioPlayer::IsSfxPlaying("B"));

    calls = 0;
    CAudioPlayer::StopAll(0.25f, [&] { ++calls; });  // all stopped already: at once
    EXPECT_EQ(calls, 1);
}

TEST_F(CAudioPlayerTest, QuitStopsEverything) {
    CAudioPlayer::SetBgm("A", Constant(10, 0.2f));
    CAudioPlayer::PlayBgm("A", 0, 0, true);
    Frames(1);
    // Fetched before the quit, so the checks on both sides of it read the same source.
    auto* source = CAudioPlayer::GetBgm("A");
    ASSERT_TRUE(source->isPlaying());
    engine::World::Get().SendApplicationQuit();  // the quit hooks, before the engine tears down
    EXPECT_FALSE(source->isPlaying());
}

// ---- Clearing -------------------------------------------------------------------------------

TEST_F(CAudioPlayerTest, ClearAllRemovesEveryStoppedPausedOrPlayingSourceAndEmptyTables) {
    CAudioPlayer::SetBgm("playing", Constant(10, 0.1f));
    CAudioPlayer::SetBgm("paused", Constant(10, 0.1f));
    CAudioPlayer::SetSfx("stopped", Constant(10, 0.1f));
    CAudioPlayer::SetVoice("untouched", Constant(10, 0.1f));
    CAudioPlayer::PlayBgm("playing", 0, 0, true);
    CAudioPlayer::PlayBgm("paused", 0, 0, true);
    CAudioPlayer::Pause(Category::Bgm, "paused");
    CAudioPlayer::StopSfx("stopped");
    CAudioPlayer::ClearAll(ClearFlag::All);
    EXPECT_FALSE(CAudioPlayer::HasBgm("playing"));
    EXPECT_FALSE(CAudioPlayer::HasBgm("paused"));
    EXPECT_FALSE(CAudioPlayer::HasSfx("stopped"));
    EXPECT_TRUE(CAudioPlayer::HasVoice("untouched"));
    EXPECT_EQ(player->categoryCount(), 1u);  // Bgm and Sfx tables were left empty
    Frames(1);
    EXPECT_EQ(LastPeak(), 0.0f);
    // One component is left, the untouched voice, so clearing a tag also removes the component
    // behind it.
    EXPECT_EQ(player->gameObject().GetComponents<engine::AudioSource>().size(), 1u);
}

// Flags combine with |. The playing state is left out here, so that source stays while the paused
// one in the same category goes.
TEST_F(CAudioPlayerTest, ClearTakesOnlyTheSelectedStates) {
    CAudioPlayer::SetBgm("playing", Constant(10, 0.1f));
    CAudioPlayer::SetBgm("paused", Constant(10, 0.1f));
    CAudioPlayer::PlayBgm("playing", 0, 0, true);
    CAudioPlayer::PlayBgm("paused", 0, 0, true);
    CAudioPlayer::Pause(Category::Bgm, "paused");
    CAudioPlayer::ClearBgm(ClearFlag::Paused | ClearFlag::Stopped);
    EXPECT_TRUE(CAudioPlayer::HasBgm("playing"));
    EXPECT_FALSE(CAudioPlayer::HasBgm("paused"));
}

// ---- Audio configuration --------------------------------------------------------------------

TEST_F(CAudioPlayerTest, AConfigurationChangeStartsEveryMusicSourceAgain) {
    CAudioPlayer::SetBgm("Ordinary", Constant(10, 0.2f));
    CAudioPlayer::SetSfx("Sell", Constant(10, 0.2f));
    engine::AudioSettings::NotifyConfigurationChanged(true);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Ordinary"));
    EXPECT_FALSE(CAudioPlayer::IsSfxPlaying("Sell"));
    EXPECT_TRUE(log.contains(
        "CUtility.CAudioPlayer : OnAudioConfigurationChanged - deviceWasChanged(True)"));
    // The logged state is the one from before the restart, which is why it says False although the
    // source is playing by now.
    EXPECT_TRUE(log.contains("isPlaying: False"));

    // Stopped first, so if it played after the second notification, that could come only from the
    // player reacting to it while inactive.
    CAudioPlayer::StopBgm("Ordinary");
    player->gameObject().SetActive(false);  // unsubscribed while inactive
    engine::AudioSettings::NotifyConfigurationChanged(false);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Ordinary"));
}

}  // namespace
