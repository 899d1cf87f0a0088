/*
 * Connects an SDL audio device to the mixer: SDL's audio thread calls back for each buffer and the
 * mixer fills it. Open makes one attempt with the wanted driver and, if allowed, a second with the
 * dummy driver; TryOpen does the work of an attempt. A half-built device cleans up after itself,
 * because TryOpen's error returns destroy it and the destructor undoes just the steps that were
 * reached.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioMixer.h"
#include "platform/log/Log.h"

namespace engine {

void SDLCALL AudioDevice::Callback(void* user, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(user);
    // A frame is one float per channel: with two channels that is 8 bytes, so 8192 bytes are 1024
    // frames.
    int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    device->_mixer.Render(reinterpret_cast<float*>(stream), frames);
}

std::unique_ptr<AudioDevice> AudioDevice::TryOpen(AudioMixer& mixer, const std::string& driver,
                                                  const AudioDeviceOptions& options,
                                                  std::string* error) {
    auto device = std::make_unique<AudioDevice>(mixer, Token{});
    // When audio is already running its driver stays as it is, and the subsystem belongs to
    // whoever started it.
    const bool wasInit = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!wasInit) {
        // An explicit driver wins over the environment; the hint is only for this start.
        if (!driver.empty()) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        }
        int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
        // Reset even when the start failed, so the forced driver does not leak into a later start.
        if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (started != 0) {
            if (error) *error = std::string("cannot start audio: ") + SDL_GetError();
            return nullptr;
        }
        // Set after a successful start, so the destructor quits the subsystem once for this start
        // and not after a failed one.
        device->_ownsSubsystem = true;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    device->_driver = current ? current : "";
    if (wasInit && !driver.empty() && device->_driver != driver) {
        Log::Warning(std::string(kTypeName) + " : audio already started with driver " +
                     device->_driver + ", not " + driver);
    }

    SDL_AudioSpec want{};
    want.freq = options.sampleRate > 0 ? options.sampleRate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = static_cast<Uint16>(options.bufferFrames > 0 ? options.bufferFrames : 1024);
    want.callback = &AudioDevice::Callback;
    // SDL keeps this raw pointer. Handing the unique_ptr to the caller does not move the object,
    // so the pointer stays good until the device is closed.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // Only the rate may differ from the request. Format and channel count stay as asked, which the
    // frame arithmetic in Callback relies on.
    device->_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->_id == 0) {
        if (error) *error = std::string("cannot open the audio device: ") + SDL_GetError();
        return nullptr;  // the destructor gives the subsystem back
    }
    device->_sampleRate = have.freq;
    device->_bufferFrames = have.samples;
    // A newly opened device is paused, so the mixer learns the real rate before the first callback
    // asks for a block.
    mixer.SetSampleRate(have.freq);
    SDL_PauseAudioDevice(device->_id, 0);
    return device;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, const AudioDeviceOptions& options,
                                               std::string* error) {
    std::string reason;
    if (auto device = TryOpen(mixer, options.driver, options, &reason)) return device;
    // A failed dummy driver is not tried a second time.
    if (options.fallbackToDummy && options.driver != "dummy") {
        Log::Warning(std::string(kTypeName) + " : " + reason + "; playing silently (dummy driver)");
        std::string dummyReason;
        if (auto device = TryOpen(mixer, "dummy", options, &dummyReason)) return device;
        reason += "; " + dummyReason;
    }
    if (error) *error = reason;
    return nullptr;
}

AudioDevice::~AudioDevice() {
    // Must come before the subsystem quits and before the members go, since the callback uses
    // _mixer through this object.
    if (_id != 0) SDL_CloseAudioDevice(_id);  // waits for a callback in flight
    if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// An open device is either playing or paused; stopped on a nonzero id therefore means that it
// failed.
bool AudioDevice::lost() const {
    return _id != 0 && SDL_GetAudioDeviceStatus(_id) == SDL_AUDIO_STOPPED;
}

}  // namespace engine
