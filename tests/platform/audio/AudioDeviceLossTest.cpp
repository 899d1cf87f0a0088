// A sound output that stops working mid-run (unplugged, sound server gone) is reopened by the
// frame loop's poll and subscribers hear that the device changed. SDL's disk driver stands in:
// writing to /dev/full fails, and SDL then reports the device stopped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/audio/AudioSettings.h"
#include "support/EngineTest.h"

namespace {

using engine::AudioSettings;
namespace fs = std::filesystem;

class AudioDeviceLossTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("idlemart-audio-loss-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        setenv("SDL_DISKAUDIODELAY", "2", 1);
    }
    void TearDown() override {
        AudioSettings::Shutdown();
        EngineTest::TearDown();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        fs::remove_all(dir);
    }
    // Frames, a few milliseconds of real time apart, until `done` holds (at most ten seconds).
    template <class F>
    bool FramesUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            engine::Engine::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    fs::path dir;
};

TEST_F(AudioDeviceLossTest, ALostOutputIsReopenedAndSubscribersHearTheDeviceChanged) {
    std::vector<bool> heard;
    engine::Subscription subscription =
        AudioSettings::OnAudioConfigurationChanged([&](bool changed) { heard.push_back(changed); });
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    engine::AudioDeviceOptions options;
    options.driver = "disk";
    options.fallbackToDummy = false;
    AudioSettings::Configure(options);
    ASSERT_EQ(AudioSettings::GetConfiguration().driver, "disk");

    // The next opening writes to a file that takes the samples.
    const fs::path good = dir / "out.raw";
    setenv("SDL_DISKAUDIOFILE", good.c_str(), 1);
    ASSERT_TRUE(FramesUntil([&] { return !heard.empty(); })) << "the loss went unnoticed";
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(AudioSettings::GetConfiguration().driver, "disk");

    const double reopenedAt = AudioSettings::dspTime();
    EXPECT_TRUE(FramesUntil([&] {
        return AudioSettings::dspTime() > reopenedAt + 0.2 && fs::exists(good) &&
               fs::file_size(good) > 0;
    })) << "the reopened output does not play";
    EXPECT_EQ(heard, std::vector<bool>{true}) << "a working output is not reopened again";
}

}  // namespace
