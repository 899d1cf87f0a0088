#pragma once
// A sound source on a GameObject: one clip, volume, mute, loop, a playback position, play,
// pause, resume, stop, overlapping one-shots, and a start and end scheduled on the audio clock.
// It is a thin face over one source of an AudioMixer (the process-wide one unless given), so
// everything it does is mixed, and tested, in the mixer.
//
// A source on an object that is not active, or a disabled source, does not start (a warning
// is logged); disabling it stops it. Its mixer source goes when the component is destroyed.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/object/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "engine.AudioSource";

    AudioSource();  // on AudioSettings::mixer()
    explicit AudioSource(std::shared_ptr<AudioMixer> mixer);
    ~AudioSource() override;
    std::string_view fullTypeName() const override { return kTypeName; }

    std::shared_ptr<const AudioClip> clip() const;
    void set_clip(std::shared_ptr<const AudioClip> clip);
    float volume() const;
    void set_volume(float volume);
    bool mute() const;
    void set_mute(bool mute);
    bool loop() const;
    void set_loop(bool loop);
    float time() const;
    void set_time(float seconds);
    bool isPlaying() const;

    void Play();
    void PlayScheduled(double dspTime);
    void SetScheduledEndTime(double dspTime);
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    AudioMixer& mixer() const { return *_mixer; }
    AudioSourceHandle handle() const { return _handle; }

protected:
    void OnDisable() override;

private:
    bool canStart(const char* operation) const;

    std::shared_ptr<AudioMixer> _mixer;
    AudioSourceHandle _handle;
};

}  // namespace engine
