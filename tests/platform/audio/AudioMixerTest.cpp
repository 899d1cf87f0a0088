// The mixer, rendered offline: exact frame positions, no device.

#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/audio/AudioTestSupport.h"

namespace {

using namespace audiotest;
using engine::AudioMixer;

// Drives the mixer by hand and compares the samples it returns with values worked out from clips
// made in code. Since no device pulls audio, the clock and the voices advance just when a test
// renders, so positions can be checked to the frame. The tests set up a source, start it, render
// some blocks, then look at both the output and the state the mixer reports. The last two leave
// the fixture: one fills small tables to their limits, the other renders on a second thread while
// the main thread changes the sources.
constexpr int kRate = 48000;

class AudioMixerTest : public ::testing::Test {
protected:
    // The call is to the static function below, not to the constructor of the engine type with the
    // same name. The mixer also has to come before the source, which is created from it.
    AudioMixer mixer{AudioMixerOptions()};
    engine::AudioSourceHandle source = mixer.CreateSource();

    static engine::AudioMixerOptions AudioMixerOptions() {
        engine::AudioMixerOptions options;
        options.sampleRate = kRate;
        options.maxSources = 8;
        options.maxOneShots = 8;
        return options;
    }
};

TEST_F(AudioMixerTest, PlaysTheClipSampleExactAtTheOutputRate) {
    auto clip = MakeClip(kRate, 2, 1000, [](std::int64_t f, int c) {
        return (c == 0 ? 1.0f : -1.0f) * static_cast<float>(f) / 1000.0f;
    });
    mixer.SetClip(source, clip);
    mixer.Play(source);
    EXPECT_TRUE(mixer.isPlaying(source));
    // Blocks of 256 make the clip end at frame 1000 inside the fourth block (768 to 1023), so
    // ending mid-block is covered too.
    auto out = Render(mixer, 2000, 256);
    for (int f = 0; f < 1000; ++f) {
        ASSERT_FLOAT_EQ(out[f * 2], f / 1000.0f) << f;
        ASSERT_FLOAT_EQ(out[f * 2 + 1], -f / 1000.0f) << f;
    }
    // Only the end is compared: frame 0 of this ramp is exactly zero, so the sounding span starts
    // at frame 1.
    EXPECT_EQ(Sounding(out).last, 999);
    EXPECT_FALSE(mixer.isPlaying(source));
    EXPECT_EQ(mixer.time(source), 0.0f);
}

TEST_F(AudioMixerTest, OverlappingOneShotsSumAndClipInsteadOfWrapping) {
    struct Case {
        float level;
        int shots;
        float expected;
    };
    // The sums are 0.6, 1.4, -2.1 and 7.2, and those beyond the range are held at 1 or -1. The
    // last case takes all eight one-shot slots, so it also depends on the earlier rounds having
    // given theirs back.
    for (Case c :
         {Case{0.3f, 2, 0.6f}, Case{0.7f, 2, 1.0f}, Case{-0.7f, 3, -1.0f}, Case{0.9f, 8, 1.0f}}) {
        auto clip = Constant(kRate, 0.1, c.level);
        for (int k = 0; k < c.shots; ++k)
            ASSERT_TRUE(mixer.PlayOneShot(source, clip));
        // The source has no clip of its own here; pending one-shots alone make it count as
        // playing.
        EXPECT_TRUE(mixer.isPlaying(source));
        auto out = RenderSeconds(mixer, 0.2);
        for (int f = 0; f < 4800; ++f) {
            ASSERT_FLOAT_EQ(out[f * 2], c.expected) << "level " << c.level << " frame " << f;
        }
        EXPECT_EQ(Sounding(out).length(), 4800);
        EXPECT_EQ(mixer.activeOneShots(), 0);
        EXPECT_FALSE(mixer.isPlaying(source));
    }
}

TEST_F(AudioMixerTest, OneShotsFollowTheSourceVolumeAndStopWithIt) {
    auto clip = Constant(kRate, 1.0, 0.5f);
    mixer.SetVolume(source, 0.5f);
    mixer.PlayOneShot(source, clip, 0.5f);
    auto out = RenderSeconds(mixer, 0.1);
    // Clip level, source volume and shot volume multiply: 0.5 * 0.5 * 0.5 = 0.125. The very first
    // sample has it, so a volume set before the start is not slid in.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    mixer.Stop(source);
    EXPECT_FALSE(mixer.isPlaying(source));
    EXPECT_EQ(Sounding(RenderSeconds(mixer, 0.1)).length(), 0);
}

TEST_F(AudioMixerTest, AScheduledSectionSoundsForItsLengthFromItsStart) {
    // 2 s clip whose value tells the position: v = t / 2.
    auto clip = MakeClip(kRate, 1, 2 * kRate, [](std::int64_t f, int) {
        return static_cast<float>(f) / (2.0f * kRate);
    });
    mixer.SetClip(source, clip);
    RenderSeconds(mixer, 0.1);  // the clock is not at 0

    const double start = mixer.dspTime() + 0.25;
    // Rounded, as the product of a clock time and the rate need not come out as a whole number.
    // Here 0.35 s gives frame 16800, which is 12000 frames into the output rendered below.
    const std::int64_t startFrame = std::llround(start * kRate);
    mixer.PlayScheduled(source, start);
    // Moves the position within the clip and leaves the scheduled start alone, so the order of
    // these calls matters: schedule first, then seek.
    mixer.SetTime(source, 0.5f);
    mixer.SetScheduledEndTime(source, start + 0.5);
    EXPECT_TRUE(mixer.isPlaying(source));

    const std::int64_t origin = std::llround(mixer.dspTime() * kRate);
    auto out = RenderSeconds(mixer, 1.5);
    Span span = Sounding(out);
    EXPECT_EQ(origin + span.first, startFrame);
    EXPECT_EQ(span.length(), kRate / 2);
    EXPECT_NEAR(out[span.first * 2], 0.25f, 1e-6);  // played from 0.5 s of the clip
    EXPECT_NEAR(out[span.last * 2], 0.5f, 1e-4);    // up to 1.0 s
    EXPECT_FALSE(mixer.isPlaying(source));
}

TEST_F(AudioMixerTest, ALowerRateClipIsResampledToItsRightLengthAndPitch) {
    // One second of 441 Hz at 22.05 kHz: 48000 frames and 441 cycles at 48 kHz.
    auto clip = MakeClip(22050, 1, 22050, [](std::int64_t f, int) {
        // The 0.3 phase makes the first sample nonzero (about 0.15), so the span begins at frame 0
        // and the loops below can index from the start of the output.
        return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * f / 22050.0 + 0.3));
    });
    mixer.SetClip(source, clip);
    mixer.Play(source);
    auto out = RenderSeconds(mixer, 0.5);
    // Time is in seconds of the clip, whatever the two rates: 24000 output frames have used 11025
    // clip frames.
    EXPECT_NEAR(mixer.time(source), 0.5f, 1e-4);
    auto rest = RenderSeconds(mixer, 1.0);
    out.insert(out.end(), rest.begin(), rest.end());

    Span span = Sounding(out);
    EXPECT_NEAR(span.length(), kRate, 2);
    int rising = 0;
    // The phase runs from 0.3 to 0.3 plus 441 turns and passes a multiple of a full turn 441
    // times, each one a rising crossing.
    for (std::int64_t f = 1; f < span.length(); ++f) {
        if (out[(f - 1) * 2] < 0 && out[f * 2] >= 0) ++rising;
    }
    EXPECT_NEAR(rising, 441, 1);
    float peak = 0;
    for (std::int64_t f = 0; f < span.length(); ++f)
        peak = std::max(peak, std::fabs(out[f * 2]));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST_F(AudioMixerTest, VolumeChangesSlideAndAZeroVolumeEndsInExactSilence) {
    mixer.SetClip(source, Constant(kRate, 2.0, 0.8f));
    mixer.SetLoop(source, true);
    mixer.Play(source);
    auto before = Render(mixer, 512);
    // Index 1022 is the left sample of frame 511, the last one rendered.
    EXPECT_FLOAT_EQ(before[1022], 0.8f);
    mixer.SetVolume(source, 0.0f);
    auto after = Render(mixer, 1024);
    EXPECT_GT(after[0], 0.0f);  // slides, no step
    EXPECT_LT(after[0], 0.8f);
    // Compared with ASSERT_EQ, not a tolerance: once the slide is over, the gain must be exactly
    // zero.
    for (int f = AudioMixer::kRampFrames; f < 1024; ++f)
        ASSERT_EQ(after[f * 2], 0.0f) << f;
    EXPECT_TRUE(mixer.isPlaying(source));

    // Both changes arrive before the next block, so the mute wins and no slide back towards 0.8 is
    // heard.
    mixer.SetVolume(source, 1.0f);
    mixer.SetMute(source, true);
    auto muted = Render(mixer, 1024);
    EXPECT_EQ(Sounding(muted).length(), 0);
}

TEST_F(AudioMixerTest, APausedSourceStaysSilentUntilResumed) {
    auto clip = MakeClip(kRate, 1, 2 * kRate, [](std::int64_t f, int) {
        // The 0.1 offset keeps each sample above zero, so silence can come only from the pause.
        return 0.1f + static_cast<float>(f) / (4.0f * kRate);
    });
    mixer.SetClip(source, clip);
    mixer.Play(source);
    RenderSeconds(mixer, 0.25);
    mixer.Pause(source);
    EXPECT_FALSE(mixer.isPlaying(source));
    EXPECT_TRUE(mixer.isPaused(source));
    EXPECT_EQ(Sounding(RenderSeconds(mixer, 1.0)).length(), 0);
    EXPECT_NEAR(mixer.time(source), 0.25f, 1e-4);

    mixer.UnPause(source);
    auto resumed = Render(mixer, 256);
    // At 0.25 s the clip holds 0.1 + 12000 / 192000 = 0.1625, and the first resumed sample already
    // has it at full gain.
    EXPECT_NEAR(resumed[0], 0.1f + 0.25f / 4.0f, 1e-4);  // goes on where it was
    EXPECT_TRUE(mixer.isPlaying(source));
}

TEST_F(AudioMixerTest, PausedOneShotsHoldTooAndPlayRestartsAPausedSource) {
    mixer.PlayOneShot(source, Constant(kRate, 0.5, 0.4f));
    mixer.Pause(source);
    EXPECT_EQ(Sounding(RenderSeconds(mixer, 1.0)).length(), 0);
    mixer.UnPause(source);
    // The one-shot still has its full 24000 frames, though a whole second went by during the
    // pause.
    EXPECT_EQ(Sounding(RenderSeconds(mixer, 1.0)).length(), kRate / 2);

    mixer.SetClip(source, Constant(kRate, 0.5, 0.2f));
    mixer.Play(source);
    RenderSeconds(mixer, 0.1);
    mixer.Pause(source);
    mixer.Play(source);
    EXPECT_FALSE(mixer.isPaused(source));
    // A restart gives 24000 frames; resuming after the 0.1 s already played would give 19200.
    EXPECT_EQ(Sounding(RenderSeconds(mixer, 1.0)).length(), kRate / 2);
}

TEST_F(AudioMixerTest, ALoopWrapsAtTheClipEndWithoutAGap) {
    auto clip = MakeClip(kRate, 1, 1000, [](std::int64_t f, int) {
        return static_cast<float>(std::sin(2.0 * M_PI * 4.0 * f / 1000.0)) * 0.5f + 0.5f;
    });
    mixer.SetClip(source, clip);
    mixer.SetLoop(source, true);
    mixer.Play(source);
    // With blocks of 300 the wraps at 1000, 2000 and 3000 fall inside blocks, so one block has to
    // hold both the end and the beginning of the clip.
    auto out = Render(mixer, 3500, 300);
    for (int f = 0; f < 3500; ++f)
        ASSERT_FLOAT_EQ(out[f * 2], clip->data()[f % 1000]) << f;
    EXPECT_TRUE(mixer.isPlaying(source));
}

// A clip made in code may hold no frames; its buffer can still be allocated (a vector that
// was cleared), so the voice sees data but nothing to play. Looping it must not wrap by zero.
TEST_F(AudioMixerTest, AClipWithoutFramesPlaysNothingEvenWhenLooping) {
    std::vector<float> samples(16);
    samples.clear();  // keeps its buffer
    auto empty = engine::AudioClip::Create("empty", 1, kRate, std::move(samples));
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->samples(), 0);
    mixer.SetClip(source, empty);
    mixer.SetLoop(source, true);
    // Both ways of starting a voice are tried, as each must turn down a clip with nothing to play.
    for (bool scheduled : {false, true}) {
        if (scheduled)
            mixer.PlayScheduled(source, mixer.dspTime());
        else
            mixer.Play(source);
        EXPECT_FALSE(mixer.isPlaying(source)) << scheduled;
        EXPECT_EQ(Peak(Render(mixer, 512)), 0.0f) << scheduled;
    }
}

TEST_F(AudioMixerTest, ANewClipTakesEffectAtTheNextStart) {
    mixer.SetClip(source, Constant(kRate, 1.0, 0.3f));
    mixer.Play(source);
    Render(mixer, 100);
    // Changing the clip does not touch the running voice, which goes on with the old samples until
    // Play.
    mixer.SetClip(source, Constant(kRate, 1.0, 0.6f));
    EXPECT_FLOAT_EQ(Render(mixer, 100)[0], 0.3f);
    mixer.Play(source);
    EXPECT_FLOAT_EQ(Render(mixer, 100)[0], 0.6f);
}

TEST_F(AudioMixerTest, DestroyedSourcesFallSilentAndTheirHandlesGoStale) {
    mixer.SetClip(source, Constant(kRate, 1.0, 0.3f));
    mixer.Play(source);
    mixer.PlayOneShot(source, Constant(kRate, 1.0, 0.3f));
    mixer.DestroySource(source);
    EXPECT_FALSE(mixer.IsValid(source));
    EXPECT_FALSE(mixer.isPlaying(source));
    EXPECT_EQ(Sounding(Render(mixer, 1024)).length(), 0);
    auto next = mixer.CreateSource();
    // The freed slot is used again, so index alone cannot tell the old handle from the new one.
    EXPECT_EQ(next.index, source.index);
    EXPECT_FALSE(mixer.IsValid(source));  // another generation
    mixer.Play(source);                   // stale: nothing happens
    EXPECT_FALSE(mixer.isPlaying(next));
}

TEST_F(AudioMixerTest, TheClockRunsOnThroughARateChange) {
    RenderSeconds(mixer, 0.5);
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 0.5);
    mixer.SetSampleRate(44100);
    // The time already run must not be recounted at the new rate: 24000 frames divided by 44100
    // would read 0.544.
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 0.5);
    Render(mixer, 44100);
    EXPECT_NEAR(mixer.dspTime(), 1.5, 1e-9);
}

TEST(AudioMixerLimits, TheSourceTableAndOneShotPoolAreBounded) {
    engine::AudioMixerOptions options;
    options.maxSources = 2;
    options.maxOneShots = 2;
    AudioMixer mixer(options);
    auto a = mixer.CreateSource();
    auto b = mixer.CreateSource();
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(mixer.CreateSource());
    auto clip = Constant(48000, 1.0, 0.1f);
    EXPECT_TRUE(mixer.PlayOneShot(a, clip));
    EXPECT_TRUE(mixer.PlayOneShot(b, clip));
    // The pool is shared between sources: a has one shot sounding, but b holds the other slot.
    EXPECT_FALSE(mixer.PlayOneShot(a, clip));
    EXPECT_FALSE(mixer.PlayOneShot(a, nullptr));
}

// The main thread swaps clips, restarts voices and fires one-shots while another thread
// renders; the sanitizer build checks that no block reads a clip after it was let go.
TEST(AudioMixerThreads, ClipsOutliveTheBlocksThatReadThem) {
    AudioMixer mixer;
    auto source = mixer.CreateSource();
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> block(256 * 2);
        while (!done.load())
            mixer.Render(block.data(), 256);
    });
    for (int round = 0; round < 2000; ++round) {
        // The test's own reference ends with the round, so after that the mixer's references
        // decide how long the rendering thread can read the samples.
        auto clip = Constant(48000, 0.01, 0.25f);
        mixer.SetClip(source, clip);
        // The steps 3, 5 and 7 share no factor, so the mix of calls repeats only after 105 rounds.
        if (round % 3 == 0) mixer.Play(source);
        if (round % 5 == 0) mixer.PlayOneShot(source, Constant(48000, 0.005, 0.1f));
        if (round % 7 == 0) mixer.Stop(source);
        if (round % 50 == 0) {
            mixer.DestroySource(source);
            source = mixer.CreateSource();
        }
    }
    // The thread must have ended before the mixer goes out of scope, since its loop renders from
    // it.
    done = true;
    audio.join();
    EXPECT_TRUE(mixer.IsValid(source));
}

}  // namespace
