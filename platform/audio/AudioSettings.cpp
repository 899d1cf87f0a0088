/*
 * Keeps one mixer for the process and opens, reopens and closes the device that plays it. Calls
 * that need the mixer go through ready(), which fills in what is absent in a fixed order: mixer,
 * options, device. The opened flag records an attempt, not a success, so a failed open is not
 * repeated on each call. Reset and Poll replace the device under the same mixer, then run the
 * subscribed handlers.
 */
#include "platform/audio/AudioSettings.h"

#include <map>
#include <vector>

#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/loop/Engine.h"

namespace engine {

namespace {

// Members are destroyed in reverse order, so the device, opened on a reference to the mixer, goes
// before this hold on the mixer.
struct State {
    std::shared_ptr<AudioMixer> mixer;
    std::unique_ptr<AudioDevice> device;
    AudioDeviceOptions options;
    bool configured = false;  // options chosen (by Configure or from the settings)
    bool opened = false;      // an open was attempted with them
    Engine::HookId pollHook = 0;
    std::map<int, AudioSettings::ConfigurationHandler> handlers;
    int nextHandler = 1;
};

State& state() {
    static State s;
    return s;
}

AudioDeviceOptions OptionsFromSettings() {
    AudioDeviceOptions options;
    options.driver = Settings::Get("audio.driver", Engine::headless() ? "dummy" : "");
    options.sampleRate = static_cast<int>(Settings::GetInt("audio.sampleRate", 48000));
    options.bufferFrames = static_cast<int>(Settings::GetInt("audio.bufferFrames", 1024));
    return options;
}

// The old device is closed before the new one opens, so the two never share the mixer. After a
// failure the device stays null, and Poll, which needs one, does not try again.
void Open(State& s) {
    s.device.reset();
    s.opened = true;
    if (s.options.driver == "none") return;
    std::string error;
    s.device = AudioDevice::Open(*s.mixer, s.options, &error);
    if (!s.device) {
        Log::Error(std::string(AudioSettings::kTypeName) + " : no sound output: " + error);
        return;
    }
    // The id stays non-zero until Shutdown, so a reopen, even one made by Poll inside the hook,
    // adds no second hook.
    if (s.pollHook == 0) {
        s.pollHook = Engine::AddFrameHook(FramePhase::PollPlatform, [] { AudioSettings::Poll(); });
    }
}

State& ready() {
    State& s = state();
    if (!s.mixer) {
        AudioMixerOptions mixerOptions;
        mixerOptions.maxSources = 128;
        s.mixer = std::make_shared<AudioMixer>(mixerOptions);
    }
    if (!s.configured) {
        s.options = OptionsFromSettings();
        s.configured = true;
    }
    if (!s.opened) Open(s);
    return s;
}

}  // namespace

AudioMixer& AudioSettings::mixer() {
    return *ready().mixer;
}

std::shared_ptr<AudioMixer> AudioSettings::sharedMixer() {
    return ready().mixer;
}

// Clearing opened makes ready() open with the new options; setting configured keeps it from
// replacing them with the settings.
void AudioSettings::Configure(const AudioDeviceOptions& options) {
    State& s = state();
    s.device.reset();
    s.options = options;
    s.configured = true;
    s.opened = false;
    ready();
}

AudioConfiguration AudioSettings::GetConfiguration() {
    State& s = ready();
    AudioConfiguration configuration;
    if (s.device) {
        configuration.driver = s.device->driver();
        configuration.sampleRate = s.device->sampleRate();
        configuration.bufferFrames = s.device->bufferFrames();
    } else {
        configuration.driver = "none";
        configuration.sampleRate = s.mixer->sampleRate();
        configuration.bufferFrames = s.options.bufferFrames;
    }
    return configuration;
}

// An empty driver or a zero rate or buffer keeps the current option: with 48000 and 1024 in force,
// a rate of 44100 and a buffer of 0 give 44100 and 1024.
bool AudioSettings::Reset(const AudioConfiguration& configuration) {
    State& s = ready();
    if (!configuration.driver.empty()) s.options.driver = configuration.driver;
    if (configuration.sampleRate > 0) s.options.sampleRate = configuration.sampleRate;
    if (configuration.bufferFrames > 0) s.options.bufferFrames = configuration.bufferFrames;
    // Open returns early for "none", so the mixer gets its rate here.
    if (s.options.driver == "none") s.mixer->SetSampleRate(s.options.sampleRate);
    Open(s);
    NotifyConfigurationChanged(false);
    return s.device != nullptr || s.options.driver == "none";
}

double AudioSettings::dspTime() {
    return ready().mixer->dspTime();
}

int AudioSettings::outputSampleRate() {
    return ready().mixer->sampleRate();
}

Subscription AudioSettings::OnAudioConfigurationChanged(ConfigurationHandler handler) {
    State& s = state();
    int id = s.nextHandler++;
    s.handlers.emplace(id, std::move(handler));
    return Subscription([id] { state().handlers.erase(id); });
}

void AudioSettings::NotifyConfigurationChanged(bool deviceWasChanged) {
    // A handler may subscribe or unsubscribe: walk a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& [id, handler] : state().handlers)
        ids.push_back(id);
    for (int id : ids) {
        auto it = state().handlers.find(id);
        if (it == state().handlers.end()) continue;
        // Copied because a handler that ends its own subscription erases the map entry while it
        // runs.
        auto handler = it->second;
        handler(deviceWasChanged);
    }
}

void AudioSettings::Poll() {
    State& s = state();
    if (!s.device || !s.device->lost()) return;
    Log::Warning(std::string(kTypeName) + " : the sound output stopped; reopening it");
    Open(s);
    NotifyConfigurationChanged(true);
}

// Mixer and handlers stay. With configured cleared, the next use reads the settings again, even
// after Configure.
void AudioSettings::Shutdown() {
    State& s = state();
    s.device.reset();
    s.opened = false;
    s.configured = false;
    if (s.pollHook != 0) {
        Engine::RemoveFrameHook(s.pollHook);
        s.pollHook = 0;
    }
}

}  // namespace engine
