// The game's own sounds as the generator makes them, and as the mixer plays them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestSupport.h"
#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/WavWriter.h"

namespace {

using engine::AudioClip;

std::shared_ptr<AudioClip> Decode(const soundgen::Sound& sound) {
    std::string error;
    auto clip = AudioClip::LoadMemory(soundgen::EncodeWav16(sound), sound.name, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The build renders the tunes into its assets folder; render them here only if it has not.
std::shared_ptr<AudioClip> Tune(const std::string& name) {
    auto file = std::filesystem::path(IDLEMART_BINARY_DIR) / "assets" / "Audio" / (name + ".wav");
    std::string error;
    if (auto clip = AudioClip::LoadFile(file, &error)) return clip;
    return Decode(name == "bgm_boost" ? soundgen::RenderBoost() : soundgen::RenderOrdinary());
}

// Largest jump between neighbouring frames of one channel, the loop seam excluded.
float LargestStep(const AudioClip& clip, int channel) {
    auto d = clip.data();
    int ch = clip.channels();
    float step = 0;
    for (std::int64_t f = 1; f < clip.samples(); ++f) {
        step = std::max(step, std::fabs(d[f * ch + channel] - d[(f - 1) * ch + channel]));
    }
    return step;
}

double Rms(std::span<const float> samples) {
    double sum = 0;
    for (float v : samples)
        sum += static_cast<double>(v) * v;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Sign changes per second of the left channel: a rough measure of brightness.
double CrossingsPerSecond(const AudioClip& clip) {
    auto d = clip.data();
    int ch = clip.channels();
    std::int64_t crossings = 0;
    for (std::int64_t f = 1; f < clip.samples(); ++f) {
        if ((d[(f - 1) * ch] < 0) != (d[f * ch] < 0)) ++crossings;
    }
    return static_cast<double>(crossings) / clip.length();
}

TEST(GeneratedSoundsTest, TheEffectsAreShortAudibleAndRepeatable) {
    struct Case {
        soundgen::Sound (*render)();
        double maxSeconds;
    };
    for (Case c : {Case{&soundgen::RenderSell, 0.3}, Case{&soundgen::RenderBilling, 2.0}}) {
        soundgen::Sound sound = c.render();
        SCOPED_TRACE(sound.name);
        EXPECT_FALSE(sound.loops);
        EXPECT_LE(sound.seconds(), c.maxSeconds);
        EXPECT_GT(audiotest::Peak(sound.samples), 0.5f);
        EXPECT_LE(audiotest::Peak(sound.samples), 1.0f);
        EXPECT_LT(std::fabs(sound.samples.front()), 0.01f);  // no click at either end
        EXPECT_LT(std::fabs(sound.samples.back()), 0.01f);
        EXPECT_EQ(soundgen::EncodeWav16(sound), soundgen::EncodeWav16(c.render()));
    }
}

TEST(GeneratedSoundsTest, TheTunesAreLongLoudThroughoutAndLoopWithoutAClick) {
    struct Case {
        const char* name;
        double beatsPerMinute;
        int bars;
    };
    double crossings[2] = {};
    int k = 0;
    for (Case c : {Case{"bgm_ordinary", 120, 16}, Case{"bgm_boost", 150, 16}}) {
        SCOPED_TRACE(c.name);
        auto clip = Tune(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_GE(clip->length(), 20.0f);
        // Whole bars, to the frame: the loop lands on the beat.
        EXPECT_EQ(clip->samples(),
                  std::llround(c.bars * 4 * 60.0 / c.beatsPerMinute * clip->frequency()));
        // No second of the tune is silent.
        const std::int64_t second = clip->frequency();
        for (std::int64_t s = 0; s + second <= clip->samples(); s += second) {
            EXPECT_GT(Rms(clip->data().subspan(s * 2, second * 2)), 0.03)
                << "second " << s / second;
        }
        // The seam, last frame to first, jumps no more than the clip's own largest step.
        auto d = clip->data();
        const std::int64_t last = clip->samples() - 1;
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_LE(std::fabs(d[ch] - d[last * 2 + ch]), LargestStep(*clip, ch))
                << "channel " << ch;
        }
        crossings[k++] = CrossingsPerSecond(*clip);
    }
    EXPECT_GT(crossings[1], crossings[0]) << "the boost tune should sound brighter";
}

// Played looping through the mixer, at the clip's rate and resampled, the seam is no larger a
// jump than the music makes anywhere else.
TEST(GeneratedSoundsTest, ALoopingTuneCrossesItsSeamSmoothly) {
    auto clip = Tune("bgm_ordinary");
    ASSERT_TRUE(clip);
    const float ownStep = std::max(LargestStep(*clip, 0), LargestStep(*clip, 1));
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        engine::AudioMixerOptions options;
        options.sampleRate = rate;
        engine::AudioMixer mixer(options);
        auto source = mixer.CreateSource();
        mixer.SetClip(source, clip);
        mixer.SetLoop(source, true);
        mixer.Play(source);
        mixer.SetTime(source, clip->length() - 0.05f);
        auto out = audiotest::RenderSeconds(mixer, 0.1);
        float seamStep = 0;
        for (std::size_t f = 1; f < out.size() / 2; ++f) {
            for (int ch = 0; ch < 2; ++ch) {
                seamStep = std::max(seamStep, std::fabs(out[f * 2 + ch] - out[(f - 1) * 2 + ch]));
            }
        }
        EXPECT_LE(seamStep, ownStep);
        EXPECT_TRUE(mixer.isPlaying(source));
        EXPECT_LT(mixer.time(source), 0.06f);  // wrapped to the start
    }
}

}  // namespace
