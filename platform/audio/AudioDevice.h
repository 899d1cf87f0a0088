#pragma once
// The output device: an SDL audio device whose callback pulls mixed blocks from an AudioMixer.
// The device asks for stereo 32-bit float and takes the rate the hardware offers (the mixer
// follows it), so SDL converts nothing.
//
// Driver: the named SDL driver ("pulseaudio", "alsa", "dummy", "disk", ...), or SDL's own
// choice when empty (which honours SDL_AUDIODRIVER). When the chosen driver cannot be started
// or has no device, the dummy driver takes over: it consumes audio in real time and plays
// nothing, so a machine without sound runs the game all the same. The disk driver writes the
// raw float samples to SDL_DISKAUDIOFILE (tests read them back).

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

class AudioMixer;

struct AudioDeviceOptions {
    std::string driver;       // empty: SDL's choice
    int sampleRate = 48000;   // asked for; the device may answer another
    int bufferFrames = 1024;  // frames per callback
    bool fallbackToDummy = true;
};

class AudioDevice {
public:
    static constexpr std::string_view kTypeName = "engine.AudioDevice";

    // Opens the output and starts pulling from mixer, which must outlive the device.
    // nullptr on failure, with *error (when given) saying why.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, const AudioDeviceOptions& options,
                                             std::string* error);

private:
    struct Token {
        explicit Token() = default;
    };

public:
    AudioDevice(AudioMixer& mixer, Token) : _mixer(mixer) {}  // only Open makes devices
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::string& driver() const { return _driver; }
    int sampleRate() const { return _sampleRate; }
    int bufferFrames() const { return _bufferFrames; }
    // The device stopped working (unplugged, sound server gone): reopen to go on.
    bool lost() const;

private:
    static void SDLCALL Callback(void* user, Uint8* stream, int bytes);
    static std::unique_ptr<AudioDevice> TryOpen(AudioMixer& mixer, const std::string& driver,
                                                const AudioDeviceOptions& options,
                                                std::string* error);

    AudioMixer& _mixer;
    SDL_AudioDeviceID _id = 0;
    bool _ownsSubsystem = false;
    std::string _driver;
    int _sampleRate = 0;
    int _bufferFrames = 0;
};

}  // namespace engine
