// The process-wide output and the AudioSource component over it.

#include "platform/audio/AudioSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

namespace {

using engine::AudioSettings;

// Exercises the output shared by the whole process, first through its static calls and then
// through a component that plays on its mixer. Setup picks a driver that leaves rendering to the
// test, so the clock stands still unless a test renders; the dummy driver test switches to a
// running device instead. Because the state is shared, teardown shuts the output down after the
// engine's own teardown has run.
class AudioSettingsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioDeviceOptions options;
        options.driver = "none";
        AudioSettings::Configure(options);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioSettings::Shutdown();
    }
};

TEST_F(AudioSettingsTest, ResetAppliesTheRateAndTellsSubscribersTheDeviceStayed) {
    std::vector<bool> heard;
    engine::Subscription subscription =
        AudioSettings::OnAudioConfigurationChanged([&](bool changed) { heard.push_back(changed); });
    // Moves the clock off zero, so that a reset which restarted it would show up in the comparison
    // below.
    audiotest::RenderSeconds(AudioSettings::mixer(), 0.25);
    const double before = AudioSettings::dspTime();

    engine::AudioConfiguration configuration = AudioSettings::GetConfiguration();
    EXPECT_EQ(configuration.driver, "none");
    configuration.sampleRate = 44100;
    EXPECT_TRUE(AudioSettings::Reset(configuration));
    // False means the settings changed but the device did not.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(AudioSettings::outputSampleRate(), 44100);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), before);

    AudioSettings::NotifyConfigurationChanged(true);
    subscription.Dispose();
    AudioSettings::NotifyConfigurationChanged(true);
    // Three notifications were sent, one by Reset and two directly; the last came after Dispose
    // and is missing from the list.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    configuration.sampleRate = 48000;
    AudioSettings::Reset(configuration);
}

TEST_F(AudioSettingsTest, TheDummyDriverRunsTheClockInRealTime) {
    engine::AudioDeviceOptions options;
    options.driver = "dummy";
    AudioSettings::Configure(options);
    EXPECT_EQ(AudioSettings::GetConfiguration().driver, "dummy");
    const double start = AudioSettings::dspTime();
    // Polls for at least a second (500 waits of 2 ms) before giving up, and stops at the first
    // movement of the clock.
    for (int i = 0; i < 500 && AudioSettings::dspTime() <= start; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(AudioSettings::dspTime(), start);
}

TEST_F(AudioSettingsTest, ASourceComponentPlaysThroughTheSharedMixer) {
    auto* object = engine::GameObject::Create("speaker");
    auto* source = object->AddComponent<engine::AudioSource>();
    source->set_clip(audiotest::Constant(48000, 1.0, 0.5f));
    source->set_volume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    auto out = audiotest::Render(AudioSettings::mixer(), 480);
    // Clip level 0.5 times volume 0.5. The samples come from the shared mixer, which shows that
    // the component plays there.
    EXPECT_FLOAT_EQ(out[0], 0.25f);

    // Disabling stops it, and a disabled source does not start.
    LogCapture log;
    source->set_enabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.contains("Play on a disabled source (speaker) does nothing"));

    // Its mixer source goes with the component.
    engine::AudioSourceHandle handle = source->handle();
    // The handle was copied out beforehand because the component is gone after this call and can
    // no longer be asked.
    engine::DestroyImmediate(object);
    EXPECT_FALSE(AudioSettings::mixer().IsValid(handle));
}

}  // namespace
