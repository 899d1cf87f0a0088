// A jar switches the music, heard at the audio device: the game plays on SDL's disk driver,
// which writes what the device mixed to a file, and a stretch of that output is matched
// against the two music clips by their note profiles (energy at the notes of six octaves).
// Before the jar the output sounds like the ordinary music, after it like the jar's. The
// effects are muted so that only the music sounds.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "framework/audio/CAudioPlayer.h"
#include "framework/resources/CResourceManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSettings.h"
#include "scenes/StartupFixture.h"

namespace {

using CUtility::CAudioPlayer;

constexpr int kWindow = 4096;  // frames per analysed window, windows back to back
constexpr int kNotes = 72;     // A1 (55 Hz) and the 71 semitones above it
using Notes = std::vector<double>;

// Energy at each note in one window of a mono signal (Hann-windowed Goertzel filters).
Notes NoteEnergy(const std::vector<float>& mono, std::size_t first, double rate) {
    static const std::vector<double> hann = [] {
        std::vector<double> h(kWindow);
        for (int i = 0; i < kWindow; ++i)
            h[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (kWindow - 1));
        return h;
    }();
    std::vector<double> windowed(kWindow);
    for (std::size_t i = 0; i < windowed.size(); ++i)
        windowed[i] = mono[first + i] * hann[i];
    Notes energy(kNotes);
    for (int n = 0; n < kNotes; ++n) {
        const double freq = 55.0 * std::pow(2.0, n / 12.0);
        const double coeff = 2 * std::cos(2 * M_PI * freq / rate);
        double s1 = 0, s2 = 0;
        for (double x : windowed) {
            const double s = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        energy[static_cast<std::size_t>(n)] = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    }
    return energy;
}

std::vector<Notes> Windows(const std::vector<float>& mono, std::size_t first, std::size_t last,
                           double rate) {
    std::vector<Notes> windows;
    for (std::size_t at = first; at + kWindow <= last; at += kWindow)
        windows.push_back(NoteEnergy(mono, at, rate));
    return windows;
}

// The note profile of `count` windows from `first` (wrapping round: the music loops), scaled
// to length 1.
Notes Profile(const std::vector<Notes>& windows, std::size_t first, std::size_t count) {
    Notes sum(kNotes);
    for (std::size_t w = 0; w < count; ++w)
        for (int n = 0; n < kNotes; ++n)
            sum[static_cast<std::size_t>(n)] +=
                windows[(first + w) % windows.size()][static_cast<std::size_t>(n)];
    double norm = 0;
    for (double v : sum)
        norm += v * v;
    norm = std::sqrt(norm);
    for (double& v : sum)
        v = norm > 0 ? v / norm : 0;
    return sum;
}

double Similarity(const Notes& a, const Notes& b) {
    double dot = 0;
    for (std::size_t n = 0; n < a.size(); ++n)
        dot += a[n] * b[n];
    return dot;
}

std::vector<float> Mono(std::span<const float> interleaved, int channels) {
    const auto c = static_cast<std::size_t>(channels);
    std::vector<float> mono(interleaved.size() / c);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        float sum = 0;
        for (std::size_t k = 0; k < c; ++k)
            sum += interleaved[f * c + k];
        mono[f] = sum / static_cast<float>(channels);
    }
    return mono;
}

// How much a stretch of output sounds like the best-matching stretch of the same length
// anywhere in a clip (1: the same notes in the same proportions).
struct ClipNotes {
    std::vector<Notes> windows;
    double rate;
};
ClipNotes NotesOf(const engine::AudioClip& clip) {
    const std::vector<float> mono = Mono(clip.data(), clip.channels());
    return {Windows(mono, 0, mono.size(), clip.frequency()), static_cast<double>(clip.frequency())};
}
double Likeness(const Notes& output, double seconds, const ClipNotes& clip) {
    const std::vector<Notes>& windows = clip.windows;
    const auto span = static_cast<std::size_t>(std::lround(seconds * clip.rate / kWindow));
    double best = 0;
    for (std::size_t first = 0; first < windows.size(); ++first)
        best = std::max(best, Similarity(output, Profile(windows, first, span)));
    return best;
}

class JarMusicTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseNoServer();
        output = dir / "device.raw";
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // Milliseconds per 1024-frame buffer: the device runs about ten times real time.
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        engine::Settings::Set("audio.driver", "disk");
        engine::Settings::Set("audio.sampleRate", "48000");
    }
    void TearDown() override {
        engine::Settings::Remove("audio.driver");
        engine::Settings::Remove("audio.sampleRate");
        StartupTest::TearDown();
        engine::AudioSettings::Shutdown();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // Frames run, paced so that game time goes about as fast as the device's clock, until the
    // device has played `seconds` more.
    void PlayFor(double seconds) {
        const double until = engine::AudioSettings::dspTime() + seconds;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine::AudioSettings::dspTime() < until &&
               std::chrono::steady_clock::now() < deadline) {
            driver.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(engine::AudioSettings::dspTime(), until) << "the disk device stopped";
    }

    std::filesystem::path output;
};

TEST_F(JarMusicTest, AJarSwitchesTheDevicesOutputFromTheOrdinaryMusicToTheJarMusic) {
    Start();
    ASSERT_TRUE(RunUntilGameIsUp());
    ASSERT_EQ(engine::AudioSettings::GetConfiguration().driver, "disk");
    CAudioPlayer::SetMute(CAudioPlayer::Category::Sfx, true);
    const auto ordinary = CUtility::CResourceManager::Get<engine::AudioClip>("bgm_ordinary");
    const auto boost = CUtility::CResourceManager::Get<engine::AudioClip>("bgm_boost");
    ASSERT_TRUE(ordinary && boost);

    PlayFor(1.0);  // past the first buffers' silence
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Ordinary"));
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Boost"));
    const double beforeStart = engine::AudioSettings::dspTime();
    PlayFor(1.5);
    const double beforeEnd = engine::AudioSettings::dspTime();

    zuGame::Instance()->AddFreePurpleJar(1);
    zuGame::Instance()->PurpleJar();
    PlayFor(1.0);  // the cross-fade of half a second, and some
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Boost"));
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Ordinary"));
    const double afterStart = engine::AudioSettings::dspTime();
    PlayFor(1.5);
    const double afterEnd = engine::AudioSettings::dspTime();
    const int rate = engine::AudioSettings::outputSampleRate();
    engine::AudioSettings::Shutdown();  // closes the file

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const std::vector<float> mono = Mono(samples, 2);
    auto frame = [&](double t) { return static_cast<std::size_t>(t * rate); };
    ASSERT_GE(mono.size(), frame(afterEnd));

    auto heard = [&](double from, double to) {
        const auto windows = Windows(mono, frame(from), frame(to), rate);
        return Profile(windows, 0, windows.size());
    };
    const Notes before = heard(beforeStart, beforeEnd), after = heard(afterStart, afterEnd);
    const double seconds = beforeEnd - beforeStart;
    const ClipNotes ordinaryNotes = NotesOf(*ordinary), boostNotes = NotesOf(*boost);
    const double bo = Likeness(before, seconds, ordinaryNotes);
    const double bb = Likeness(before, seconds, boostNotes);
    const double ao = Likeness(after, seconds, ordinaryNotes);
    const double ab = Likeness(after, seconds, boostNotes);
    std::printf("likeness before the jar: ordinary %.3f, jar %.3f; after: ordinary %.3f, jar %.3f\n",
                bo, bb, ao, ab);
    EXPECT_GT(bo, 0.9) << "the output before the jar does not sound like the ordinary music";
    EXPECT_GT(bo, bb + 0.1);
    EXPECT_GT(ab, 0.9) << "the output after the jar does not sound like the jar music";
    EXPECT_GT(ab, ao + 0.1);
}

}  // namespace
