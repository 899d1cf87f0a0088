/*
 * Claims one mixer source at construction, forwards each operation to it by handle and gives it
 * back at destruction. Playback state lives in the mixer, so the getters read it from there. Calls
 * that start a voice first pass canStart(), and disabling the component stops what is sounding, so
 * a disabled source stays quiet.
 */
#include "platform/audio/AudioSource.h"

#include <string>

#include "platform/audio/AudioSettings.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"

namespace engine {

AudioSource::AudioSource() : AudioSource(AudioSettings::sharedMixer()) {}

// Holding the mixer by shared_ptr keeps it alive until the destructor has returned the source.
AudioSource::AudioSource(std::shared_ptr<AudioMixer> mixer) : _mixer(std::move(mixer)) {
    _handle = _mixer->CreateSource();
    if (!_handle) {
        Log::Warning(std::string(kTypeName) + " : every mixer source is taken; this one is silent");
    }
}

AudioSource::~AudioSource() {
    _mixer->DestroySource(_handle);
}

std::shared_ptr<const AudioClip> AudioSource::clip() const {
    return _mixer->clip(_handle);
}
void AudioSource::set_clip(std::shared_ptr<const AudioClip> clip) {
    _mixer->SetClip(_handle, std::move(clip));
}
float AudioSource::volume() const {
    return _mixer->volume(_handle);
}
void AudioSource::set_volume(float volume) {
    _mixer->SetVolume(_handle, volume);
}
bool AudioSource::mute() const {
    return _mixer->mute(_handle);
}
void AudioSource::set_mute(bool mute) {
    _mixer->SetMute(_handle, mute);
}
bool AudioSource::loop() const {
    return _mixer->loop(_handle);
}
void AudioSource::set_loop(bool loop) {
    _mixer->SetLoop(_handle, loop);
}
float AudioSource::time() const {
    return _mixer->time(_handle);
}
void AudioSource::set_time(float seconds) {
    _mixer->SetTime(_handle, seconds);
}
bool AudioSource::isPlaying() const {
    return _mixer->isPlaying(_handle);
}

// Guards only the calls that begin a voice; Pause, Stop and the setters also work while disabled.
bool AudioSource::canStart(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string(kTypeName) + " : " + operation + " on a disabled source (" +
                 gameObject().name() + ") does nothing");
    return false;
}

void AudioSource::Play() {
    if (canStart("Play")) _mixer->Play(_handle);
}
void AudioSource::PlayScheduled(double dspTime) {
    if (canStart("PlayScheduled")) _mixer->PlayScheduled(_handle, dspTime);
}
void AudioSource::SetScheduledEndTime(double dspTime) {
    _mixer->SetScheduledEndTime(_handle, dspTime);
}
void AudioSource::Pause() {
    _mixer->Pause(_handle);
}
void AudioSource::UnPause() {
    _mixer->UnPause(_handle);
}
void AudioSource::Stop() {
    _mixer->Stop(_handle);
}
void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!canStart("PlayOneShot")) return;
    if (!clip) {
        Log::Warning(std::string(kTypeName) + " : PlayOneShot without a clip");
        return;
    }
    // The clip is moved away here, so the null check has to come first.
    if (!_mixer->PlayOneShot(_handle, std::move(clip), volumeScale)) {
        Log::Warning(std::string(kTypeName) + " : no free one-shot voice; dropped");
    }
}

// Stop rather than Pause: the position returns to 0 and one-shots end too, so enabling the
// component again resumes nothing.
void AudioSource::OnDisable() {
    _mixer->Stop(_handle);
}

}  // namespace engine
