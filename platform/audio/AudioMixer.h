#pragma once
// Our own software mixer: a fixed table of sources, each with one main voice (Play, looping,
// scheduled start and end on the audio clock) and any number of overlapping one-shots drawn
// from a shared pool. Output is interleaved stereo 32-bit float at the mixer's sample rate.
//
// Threads. The main thread calls every operation except Render; one audio thread (the device
// callback, or a test rendering offline) calls Render. The two share one table guarded by a
// mutex that each side holds only to copy or write a few hundred bytes: Render copies the table,
// mixes from its copy without the lock, then writes back what playing changed (positions,
// voices that ended or started). An operation that restarts a voice (Play, PlayScheduled, Stop,
// SetTime) bumps the voice's serial so that a block mixed meanwhile does not overwrite it.
// Render never allocates: the copy and everything it mixes with are sized at construction.
//
// Clips are shared with the main thread. A clip that a source lets go of is kept alive until
// every block that might still read it has finished (see retire()).
//
// The audio clock (dspTime) is the number of frames mixed so far over the sample rate; it
// keeps running, never jumping back, when the sample rate changes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// Names one source of a mixer; goes stale when the source is destroyed.
struct AudioSourceHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no source
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioSourceHandle&) const = default;
};

struct AudioMixerOptions {
    int sampleRate = 48000;
    int maxSources = 64;
    int maxOneShots = 64;       // overlapping one-shots over all sources
    int maxBlockFrames = 4096;  // Render splits longer requests
};

class AudioMixer {
public:
    static constexpr std::string_view kTypeName = "engine.AudioMixer";
    static constexpr int kChannels = 2;
    // A gain change of a sounding source (volume, mute) slides over this many frames instead
    // of stepping, so that fades and mutes do not click. A start from silence does not slide:
    // the clip's own attack stays sharp and sample-exact.
    static constexpr int kRampFrames = 64;

    explicit AudioMixer(const AudioMixerOptions& options = {});
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // ---- Main thread ----

    int sampleRate() const;
    // The output rate changed (a new device): voices go on at the new rate, the clock runs on.
    void SetSampleRate(int rate);
    // Seconds of audio mixed so far.
    double dspTime() const;

    // None when every slot is taken.
    AudioSourceHandle CreateSource();
    void DestroySource(AudioSourceHandle source);
    bool IsValid(AudioSourceHandle source) const;
    int sourceCount() const;

    // The clip that the next Play plays; a voice already playing goes on with its own clip.
    void SetClip(AudioSourceHandle source, std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> clip(AudioSourceHandle source) const;
    void SetVolume(AudioSourceHandle source, float volume);  // clamped to 0..1
    float volume(AudioSourceHandle source) const;
    void SetMute(AudioSourceHandle source, bool mute);
    bool mute(AudioSourceHandle source) const;
    void SetLoop(AudioSourceHandle source, bool loop);
    bool loop(AudioSourceHandle source) const;

    // From the start of the clip, at once (the next mixed block). Clears a scheduled end and a
    // pause. Without a clip it does nothing.
    void Play(AudioSourceHandle source);
    // From the start of the clip at the given audio-clock time (at once when it has passed).
    void PlayScheduled(AudioSourceHandle source, double dspTime);
    // The main voice stops at that audio-clock time.
    void SetScheduledEndTime(AudioSourceHandle source, double dspTime);
    // Pause holds the main voice and the source's one-shots where they are; UnPause goes on.
    void Pause(AudioSourceHandle source);
    void UnPause(AudioSourceHandle source);
    // Stops the main voice (position back to 0) and the source's one-shots.
    void Stop(AudioSourceHandle source);
    // Another voice of the clip over whatever the source plays, at the source's volume times
    // volumeScale. False when the source or the clip is missing or the pool is full.
    bool PlayOneShot(AudioSourceHandle source, std::shared_ptr<const AudioClip> clip,
                     float volumeScale = 1.0f);

    // Not paused, and the main voice is playing or scheduled, or a one-shot still sounds.
    bool isPlaying(AudioSourceHandle source) const;
    bool isPaused(AudioSourceHandle source) const;
    // Playback position of the main voice in seconds of its clip (0 when stopped).
    float time(AudioSourceHandle source) const;
    // Moves the main voice (also one that is scheduled); clamped into the clip.
    void SetTime(AudioSourceHandle source, float seconds);
    int activeOneShots() const;

    // ---- Audio thread ----

    // Mixes `frames` frames of interleaved stereo into out (overwriting it), advances the
    // clock. Only one thread renders at a time.
    void Render(float* out, int frames);

private:
    enum class VoiceState : std::uint8_t { Stopped, Scheduled, Playing };

    // What the audio thread needs of a clip; plain data so the table copies cheaply.
    struct ClipView {
        const float* data = nullptr;
        std::int64_t frames = 0;
        int channels = 1;
        int frequency = 0;
    };

    struct SourceSlot {
        std::uint32_t generation = 0;
        bool alive = false;
        // Set by the main thread, read by the audio thread.
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
        bool paused = false;
        double endAt = -1;  // audio-clock seconds; < 0: none
        // The voice: restarted by the main thread (serial bump), advanced by the audio thread.
        std::uint32_t serial = 0;
        VoiceState state = VoiceState::Stopped;
        ClipView voice;
        double position = 0;  // frames of the voice's clip
        double startAt = 0;   // audio-clock seconds, while Scheduled
    };

    struct OneShotSlot {
        std::uint32_t serial = 0;
        bool active = false;
        std::uint32_t source = 0;
        std::uint32_t generation = 0;
        ClipView clip;
        double position = 0;
        float scale = 1.0f;
    };

    struct Retired {
        std::shared_ptr<const AudioClip> clip;
        std::uint64_t epoch;  // renders started when it was let go
    };

    SourceSlot* slot(AudioSourceHandle source);
    const SourceSlot* slot(AudioSourceHandle source) const;
    static ClipView viewOf(const AudioClip* clip);
    // Keeps clip alive until the blocks that may read it have been mixed. Under the lock.
    void retire(std::shared_ptr<const AudioClip> clip);
    // Lets go of retired clips no block can read any more. Under the lock.
    void collect();
    void restart(SourceSlot& s, std::uint32_t index, VoiceState state, double startAt);
    void stopOneShots(std::uint32_t index, std::uint32_t generation);

    void renderBlock(float* out, int frames);

    const int _maxBlockFrames;

    mutable std::mutex _mutex;
    // Guarded by _mutex.
    std::vector<SourceSlot> _sources;
    std::vector<OneShotSlot> _oneShots;
    int _sampleRate;
    std::uint32_t _rateEpoch = 0;
    double _clockBase = 0;           // seconds before the current rate took over
    std::int64_t _framesAtRate = 0;  // frames mixed at the current rate
    std::uint64_t _rendersStarted = 0;
    std::uint64_t _rendersCompleted = 0;

    // Main thread only: the owners of every clip the table points to.
    std::vector<std::shared_ptr<const AudioClip>> _clips;       // per source: SetClip
    std::vector<std::shared_ptr<const AudioClip>> _voiceClips;  // per source: playing
    std::vector<std::shared_ptr<const AudioClip>> _oneShotClips;
    std::vector<Retired> _retired;

    // Audio thread only.
    std::vector<SourceSlot> _mixSources;
    std::vector<OneShotSlot> _mixOneShots;
    std::vector<float> _gain;             // per source: gain reached at the end of the last block
    std::vector<std::uint8_t> _sounding;  // per source: made sound in this block
    std::vector<std::uint8_t> _wasSounding;  // ... in the last block
};

}  // namespace engine
