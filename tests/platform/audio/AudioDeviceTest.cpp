// End to end through SDL: the disk driver writes what the device callback mixed to a file,
// which the tests read back as raw float stereo.

#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestSupport.h"
#include "support/EngineTest.h"
#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/WavWriter.h"

namespace {

using namespace audiotest;
using engine::AudioDevice;
using engine::AudioMixer;

// Runs the mixer behind a real SDL device and judges the result from the file the disk driver
// leaves behind. The fixture points SDL at a per-process temporary file, opens the device on its
// own mixer, waits on the mixer's clock while SDL's callback pulls audio, then parses the file
// into floats. The order matters: environment first, then Open, play, wait, drop the device, and
// read the file last. The final test needs no file and checks which driver is chosen when the
// requested one does not exist.
class DiskAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("idlemart-disk-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
        _file = _dir / "out.raw";
        // Has to be set before Open, because the disk driver picks its output path when the device
        // is opened.
        setenv("SDL_DISKAUDIOFILE", _file.c_str(), 1);
        // Milliseconds per 1024-frame buffer: about ten times faster than real time.
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    void TearDown() override {
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        std::filesystem::remove_all(_dir);
    }

    std::unique_ptr<AudioDevice> Open() {
        engine::AudioDeviceOptions options;
        options.driver = "disk";
        options.sampleRate = 48000;
        options.bufferFrames = 1024;
        // Without this a failed disk driver would be replaced by the dummy one, and the tests
        // would go on to read a file nobody wrote.
        options.fallbackToDummy = false;
        std::string error;
        auto device = AudioDevice::Open(mixer, options, &error);
        EXPECT_TRUE(device) << error;
        return device;
    }

    // Waits until the device has consumed audio up to the given clock time.
    void WaitFor(double dspTime) {
        // The deadline turns a stalled device into a failed assertion instead of a hung test run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (mixer.dspTime() < dspTime && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion here returns from this helper, not from the calling test, which
        // carries on to its own checks.
        ASSERT_GE(mixer.dspTime(), dspTime) << "the disk device stopped consuming audio";
    }

    std::vector<float> ReadBack() {
        std::ifstream in(_file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // Integer division drops a trailing partial float, so the copy below stays within both
        // buffers.
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

    // Declared before the source, whose initializer already calls into it.
    AudioMixer mixer;
    engine::AudioSourceHandle source = mixer.CreateSource();
    std::filesystem::path _dir;
    std::filesystem::path _file;
};

TEST_F(DiskAudioTest, PlayingSellWritesAudibleSamples) {
    std::string error;
    auto sell = engine::AudioClip::LoadMemory(soundgen::EncodeWav16(soundgen::RenderSell()),
                                              "sfx_sell", &error);
    ASSERT_TRUE(sell) << error;
    auto device = Open();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->driver(), "disk");
    EXPECT_EQ(mixer.sampleRate(), device->sampleRate());

    mixer.SetClip(source, sell);
    mixer.Play(source);
    // The extra 0.1 s lets the clip's tail get past the device before the file is closed.
    const double end = mixer.dspTime() + sell->length() + 0.1;
    WaitFor(end);
    device.reset();  // closes the file

    auto samples = ReadBack();
    // Frames times two, as the file interleaves left and right.
    ASSERT_GE(samples.size(), static_cast<std::size_t>(end * mixer.sampleRate()) * 2);
    // The threshold is about three steps of 16-bit audio (1/32768 is roughly 0.00003), so
    // near-silent edges do not count as sound.
    Span span = Sounding(samples, 1e-4f);
    EXPECT_GT(Peak(samples), 0.3f);
    EXPECT_NEAR(span.length(), sell->length() * mixer.sampleRate(), 1024 + 50);
}

TEST_F(DiskAudioTest, AScheduledSectionSoundsForItsLengthWithinOneBuffer) {
    auto device = Open();
    ASSERT_TRUE(device);
    const int rate = device->sampleRate();
    mixer.SetClip(source, Constant(rate, 2.0, 0.5f));

    // At about ten times real time, 0.2 s of clock passes in some 20 ms; the three calls below
    // have to be done by then.
    const double start = mixer.dspTime() + 0.2;
    mixer.PlayScheduled(source, start);
    mixer.SetTime(source, 0.5f);
    mixer.SetScheduledEndTime(source, start + 0.5);
    WaitFor(start + 0.8);
    device.reset();

    auto samples = ReadBack();
    Span span = Sounding(samples);
    ASSERT_GE(span.first, 0);
    EXPECT_NEAR(span.length(), rate / 2, 1024);
    // The file may open with a buffer or two of silence before the first callback.
    const std::int64_t expected = std::llround(start * rate);
    EXPECT_GE(span.first, expected);
    EXPECT_LE(span.first, expected + 2 * 1024);
    for (std::int64_t f = span.first; f <= span.last; ++f)
        ASSERT_FLOAT_EQ(samples[f * 2], 0.5f);
}

TEST(AudioDeviceTest, AMissingDriverFallsBackToTheDummyDriver) {
    AudioMixer mixer;
    engine::AudioDeviceOptions options;
    options.driver = "no-such-driver";
    std::string error;
    LogCapture log;
    auto device = AudioDevice::Open(mixer, options, &error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->driver(), "dummy");
    EXPECT_TRUE(log.contains("warning: engine.AudioDevice : cannot start audio"));
    EXPECT_FALSE(device->lost());

    options.fallbackToDummy = false;
    device.reset();
    EXPECT_FALSE(AudioDevice::Open(mixer, options, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
