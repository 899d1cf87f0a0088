#pragma once
// The process-wide sound output: one mixer for the whole run, its device, the audio clock and
// the audio-configuration-changed notification.
//
// The device opens on first use of mixer() (or at Configure). Settings read then:
//   audio.driver       SDL driver name; empty: SDL's choice in a window, "dummy" headless;
//                      "none": no device at all, the mixer only advances when something calls
//                      Render (tests that need exact control)
//   audio.sampleRate   asked-for output rate (48000)
//   audio.bufferFrames frames per device callback (1024)
//
// Poll() runs once a frame in the frame loop's platform poll (it adds itself there when the
// device first opens): a device that stopped working is reopened and subscribers hear
// OnAudioConfigurationChanged(true). Reset() applies a new configuration and notifies with
// false. Notifications arrive on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/reactive/Subscription.h"

namespace engine {

struct AudioConfiguration {
    std::string driver;  // the driver in use ("none" without a device)
    int sampleRate = 48000;
    int bufferFrames = 1024;
};

class AudioSettings {
public:
    static constexpr std::string_view kTypeName = "engine.AudioSettings";

    // The mixer every AudioSource plays through; opens the device on first use.
    static AudioMixer& mixer();
    static std::shared_ptr<AudioMixer> sharedMixer();

    // Opens the output with these options now, closing any open device. Driver "none": no device.
    static void Configure(const AudioDeviceOptions& options);
    static AudioConfiguration GetConfiguration();
    // Reopens the output with the configuration's rate and buffer (and driver, when given),
    // then notifies with deviceWasChanged false. False when no device could be opened.
    static bool Reset(const AudioConfiguration& configuration);

    // Seconds of audio the output has consumed: the clock that scheduled plays use.
    static double dspTime();
    static int outputSampleRate();

    using ConfigurationHandler = std::function<void(bool deviceWasChanged)>;
    static Subscription OnAudioConfigurationChanged(ConfigurationHandler handler);
    // Tells every subscriber; the platform calls this, tests may too.
    static void NotifyConfigurationChanged(bool deviceWasChanged);

    // Main thread, once a frame.
    static void Poll();
    // Closes the device; sources and clips stay in the mixer.
    static void Shutdown();
};

}  // namespace engine
