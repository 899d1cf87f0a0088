/*
 * Mixes sources and their one-shots into stereo float blocks on the audio thread while other code
 * steers them through handles. A block copies the slots under the lock, mixes the copies without
 * it, then locks again to write back progress. A slot whose serial changed in between keeps its
 * newer state. The audio thread sees clips as raw pointers, so a replaced clip goes to a retired
 * list and is released by a later control call, once the blocks that might read it are done. The
 * audio clock advances with the frames mixed.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// NaN fails both comparisons and then v == v, so it becomes 0.
float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (v == v ? v : 0.0f));
}

// Gain at frame i of a block that slides from `from` to `to` over kRampFrames.
inline float RampGain(float from, float to, int i) {
    // Returns exactly `to` from the last ramp frame on, without rounding leftovers. Frame 0
    // already moves one step of 1/kRampFrames away from `from`. A block shorter than the ramp ends
    // partway, and the next block starts a new ramp from the gain reached.
    if (from == to || i >= AudioMixer::kRampFrames - 1) return to;
    return from + (to - from) * static_cast<float>(i + 1) / AudioMixer::kRampFrames;
}

}  // namespace

// All arrays get their size here, and renderBlock copies into the existing ones, so it need not
// allocate for them. Several sizes are taken from _sources and _oneShots, which must therefore be
// declared before the arrays that depend on them. Limits below the minimum are raised, so at least
// one slot of each kind exists.
AudioMixer::AudioMixer(const AudioMixerOptions& options)
    : _maxBlockFrames(std::max(64, options.maxBlockFrames)),
      _sources(static_cast<std::size_t>(std::max(1, options.maxSources))),
      _oneShots(static_cast<std::size_t>(std::max(1, options.maxOneShots))),
      _sampleRate(options.sampleRate > 0 ? options.sampleRate : 48000),
      _clips(_sources.size()),
      _voiceClips(_sources.size()),
      _oneShotClips(_oneShots.size()),
      _mixSources(_sources.size()),
      _mixOneShots(_oneShots.size()),
      _gain(_sources.size(), 0.0f),
      _sounding(_sources.size(), 0),
      _wasSounding(_sources.size(), 0) {}

AudioMixer::~AudioMixer() = default;

// ---- Bookkeeping ----------------------------------------------------------------------------

AudioMixer::SourceSlot* AudioMixer::slot(AudioSourceHandle source) {
    // A slot is reused after its source is destroyed. The generation tells an old handle from the
    // new owner, and every lookup through a stale handle gives nullptr. Call with the lock held.
    if (!source || source.index >= _sources.size()) return nullptr;
    SourceSlot& s = _sources[source.index];
    return s.alive && s.generation == source.generation ? &s : nullptr;
}

const AudioMixer::SourceSlot* AudioMixer::slot(AudioSourceHandle source) const {
    return const_cast<AudioMixer*>(this)->slot(source);
}

// The view owns nothing. Whoever stores it must keep the clip in _voiceClips, _oneShotClips or
// _retired for as long as a block may read it.
AudioMixer::ClipView AudioMixer::viewOf(const AudioClip* clip) {
    ClipView view;
    if (!clip) return view;
    view.data = clip->data().data();
    view.frames = clip->samples();
    view.channels = clip->channels();
    view.frequency = clip->frequency();
    return view;
}

void AudioMixer::retire(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // A block that started before this point may hold the clip's samples; it has finished once
    // the completed count reaches the started count of now.
    _retired.push_back({std::move(clip), _rendersStarted});
}

// Releases clips on the caller's thread, so the audio callback does not pay for freeing memory.
// Expects the lock to be held.
void AudioMixer::collect() {
    for (std::size_t k = 0; k < _oneShots.size(); ++k) {
        // A one-shot that ran out was marked inactive by renderBlock, which leaves its clip for
        // this loop to take over. Moving the pointer empties the entry, so it is not retired
        // twice.
        if (!_oneShots[k].active && _oneShotClips[k]) retire(std::move(_oneShotClips[k]));
    }
    std::erase_if(_retired, [&](const Retired& r) { return r.epoch <= _rendersCompleted; });
}

void AudioMixer::restart(SourceSlot& s, std::uint32_t index, VoiceState state, double startAt) {
    // The new serial makes a block in flight drop its results for this slot; otherwise it would
    // overwrite the new start with the old position.
    s.serial++;
    s.paused = false;
    // A negative value means no end time. An end time has to be set after Play or PlayScheduled,
    // because the restart clears it.
    s.endAt = -1;
    s.position = 0;
    s.startAt = startAt;
    // This is where a clip given to SetClip reaches the voice. The old one may still be read by a
    // running block, so it is retired and not simply dropped.
    if (_voiceClips[index] != _clips[index]) {
        retire(std::move(_voiceClips[index]));
        _voiceClips[index] = _clips[index];
    }
    s.voice = viewOf(_voiceClips[index].get());
    // A clip without frames has nothing to play (and a looping one could not wrap around).
    s.state = s.voice.data && s.voice.frames > 0 ? state : VoiceState::Stopped;
}

void AudioMixer::stopOneShots(std::uint32_t index, std::uint32_t generation) {
    for (OneShotSlot& o : _oneShots) {
        if (o.active && o.source == index && o.generation == generation) {
            o.active = false;
            // Without a new serial, a block in flight would write its own active flag back and
            // revive the one-shot.
            o.serial++;
        }
    }
}

// ---- Main thread ----------------------------------------------------------------------------

int AudioMixer::sampleRate() const {
    std::lock_guard lock(_mutex);
    return _sampleRate;
}

void AudioMixer::SetSampleRate(int rate) {
    if (rate <= 0) return;
    std::lock_guard lock(_mutex);
    if (rate == _sampleRate) return;
    // Banks the seconds played so far before the rate changes, so the clock does not jump. 48000
    // frames at 48000 Hz bank 1 second; 22050 more at 44100 Hz bring the clock to 1.5.
    _clockBase += static_cast<double>(_framesAtRate) / _sampleRate;
    _framesAtRate = 0;
    _sampleRate = rate;
    // Tells a block in flight that its frames were mixed at the former rate; renderBlock then adds
    // them to the banked seconds.
    _rateEpoch++;
}

double AudioMixer::dspTime() const {
    std::lock_guard lock(_mutex);
    // Moves in steps of whole mixed blocks, and stands still while nothing is rendered.
    return _clockBase + static_cast<double>(_framesAtRate) / _sampleRate;
}

AudioSourceHandle AudioMixer::CreateSource() {
    std::lock_guard lock(_mutex);
    collect();
    for (std::uint32_t i = 0; i < _sources.size(); ++i) {
        SourceSlot& s = _sources[i];
        if (s.alive) continue;
        // Skips 0 when the counter wraps, so a live slot does not carry generation 0.
        std::uint32_t generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
        // Both counters are carried over the reset below. Starting them again from zero could let
        // an old handle or a block in flight match the new source.
        std::uint32_t serial = s.serial + 1;
        s = SourceSlot{};
        s.generation = generation;
        s.serial = serial;
        s.alive = true;
        return {i, generation};
    }
    // Every slot is taken: the caller gets a default handle, and nothing is evicted.
    return {};
}

void AudioMixer::DestroySource(AudioSourceHandle source) {
    std::lock_guard lock(_mutex);
    SourceSlot* s = slot(source);
    if (!s) return;
    stopOneShots(source.index, source.generation);
    s->alive = false;
    s->state = VoiceState::Stopped;
    s->voice = {};
    // Keeps a running block from writing its playing state back into the dead slot.
    s->serial++;
    // The owner's clip and the voice's clip can be the same or different, and each reference is
    // retired on its own.
    retire(std::move(_clips[source.index]));
    retire(std::move(_voiceClips[source.index]));
    collect();
}

bool AudioMixer::IsValid(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    return slot(source) != nullptr;
}

int AudioMixer::sourceCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(_sources.begin(), _sources.end(),
                                          [](const SourceSlot& s) { return s.alive; }));
}

void AudioMixer::SetClip(AudioSourceHandle source, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(_mutex);
    if (!slot(source)) return;
    // Only the owner changes; the voice keeps its own clip until it restarts.
    if (_clips[source.index] != _voiceClips[source.index]) retire(std::move(_clips[source.index]));
    _clips[source.index] = std::move(clip);
    collect();
}

std::shared_ptr<const AudioClip> AudioMixer::clip(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    return slot(source) ? _clips[source.index] : nullptr;
}

void AudioMixer::SetVolume(AudioSourceHandle source, float volume) {
    std::lock_guard lock(_mutex);
    // Takes effect from the next block, which slides to the new volume if the source was sounding
    // in the block before. The serial stays, so progress made by a block in flight is kept.
    if (SourceSlot* s = slot(source)) s->volume = Clamp01(volume);
}

float AudioMixer::volume(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    const SourceSlot* s = slot(source);
    return s ? s->volume : 0.0f;
}

void AudioMixer::SetMute(AudioSourceHandle source, bool mute) {
    std::lock_guard lock(_mutex);
    if (SourceSlot* s = slot(source)) s->mute = mute;
}

bool AudioMixer::mute(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    const SourceSlot* s = slot(source);
    return s && s->mute;
}

void AudioMixer::SetLoop(AudioSourceHandle source, bool loop) {
    std::lock_guard lock(_mutex);
    if (SourceSlot* s = slot(source)) s->loop = loop;
}

bool AudioMixer::loop(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    const SourceSlot* s = slot(source);
    return s && s->loop;
}

void AudioMixer::Play(AudioSourceHandle source) {
    std::lock_guard lock(_mutex);
    collect();
    // Starts from the first frame even if the voice is playing. One-shots of the source go on.
    if (SourceSlot* s = slot(source)) restart(*s, source.index, VoiceState::Playing, 0);
}

void AudioMixer::PlayScheduled(AudioSourceHandle source, double dspTime) {
    std::lock_guard lock(_mutex);
    collect();
    // A time that has already passed starts the voice at the beginning of the next block, from its
    // first frame.
    if (SourceSlot* s = slot(source)) restart(*s, source.index, VoiceState::Scheduled, dspTime);
}

void AudioMixer::SetScheduledEndTime(AudioSourceHandle source, double dspTime) {
    std::lock_guard lock(_mutex);
    // A time before the next block stops the voice there without mixing more of it; a negative
    // time removes the limit.
    if (SourceSlot* s = slot(source)) s->endAt = dspTime;
}

void AudioMixer::Pause(AudioSourceHandle source) {
    std::lock_guard lock(_mutex);
    // Keeps state and position, so UnPause continues where the voice was. The flag covers the
    // source's one-shots as well. A scheduled voice whose start passes during the pause begins
    // with the first block after UnPause.
    if (SourceSlot* s = slot(source)) s->paused = true;
}

void AudioMixer::UnPause(AudioSourceHandle source) {
    std::lock_guard lock(_mutex);
    if (SourceSlot* s = slot(source)) s->paused = false;
}

void AudioMixer::Stop(AudioSourceHandle source) {
    std::lock_guard lock(_mutex);
    SourceSlot* s = slot(source);
    if (!s) return;
    // A running block may still deliver what it has mixed, but its position and state no longer
    // count.
    s->serial++;
    s->state = VoiceState::Stopped;
    s->position = 0;
    s->paused = false;
    s->endAt = -1;
    stopOneShots(source.index, source.generation);
    collect();
}

bool AudioMixer::PlayOneShot(AudioSourceHandle source, std::shared_ptr<const AudioClip> clip,
                             float volumeScale) {
    if (!clip) return false;
    std::lock_guard lock(_mutex);
    collect();
    if (!slot(source)) return false;
    for (std::size_t k = 0; k < _oneShots.size(); ++k) {
        OneShotSlot& o = _oneShots[k];
        if (o.active) continue;
        retire(std::move(_oneShotClips[k]));
        _oneShotClips[k] = std::move(clip);
        o.serial++;
        o.active = true;
        o.source = source.index;
        o.generation = source.generation;
        o.clip = viewOf(_oneShotClips[k].get());
        o.position = 0;
        // Has no upper limit: a scale above 1 boosts the clip, and the finished block is clipped
        // in renderBlock. The source's volume and mute apply on top.
        o.scale = volumeScale < 0 ? 0 : volumeScale;
        return true;
    }
    // With all slots busy the new sound is refused; running ones are not cut off. A clip too short
    // to matter still occupies its slot until a block has finished it.
    return false;
}

bool AudioMixer::isPlaying(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    const SourceSlot* s = slot(source);
    // A paused source counts as not playing even with one-shots pending, and a scheduled voice
    // counts as playing before its start time.
    if (!s || s->paused) return false;
    if (s->state != VoiceState::Stopped) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [&](const OneShotSlot& o) {
        return o.active && o.source == source.index && o.generation == source.generation;
    });
}

bool AudioMixer::isPaused(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    const SourceSlot* s = slot(source);
    return s && s->paused;
}

float AudioMixer::time(AudioSourceHandle source) const {
    std::lock_guard lock(_mutex);
    const SourceSlot* s = slot(source);
    if (!s || s->state == VoiceState::Stopped || s->voice.frequency <= 0) return 0.0f;
    // The position counts frames of the clip, so it is divided by the clip's rate, not the output
    // rate: frame 11025 of a 22050 Hz clip is 0.5 seconds.
    return static_cast<float>(s->position / s->voice.frequency);
}

void AudioMixer::SetTime(AudioSourceHandle source, float seconds) {
    std::lock_guard lock(_mutex);
    SourceSlot* s = slot(source);
    if (!s) return;
    // A stopped voice would start from 0 anyway; remember nothing for it.
    if (s->state == VoiceState::Stopped || s->voice.frequency <= 0) return;
    double frame = std::max(0.0, static_cast<double>(seconds)) * s->voice.frequency;
    // Stops at the last frame instead of wrapping, even for a loop. Seeking to 3 s in a 2 s clip
    // at 22050 Hz asks for frame 66150 and lands on 44099.
    s->position =
        std::min(frame, static_cast<double>(std::max<std::int64_t>(0, s->voice.frames - 1)));
    // Makes a block in flight drop its own position, which would otherwise undo the seek.
    s->serial++;
}

int AudioMixer::activeOneShots() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(_oneShots.begin(), _oneShots.end(),
                                          [](const OneShotSlot& o) { return o.active; }));
}

// ---- Audio thread ---------------------------------------------------------------------------

namespace {

// Catmull-Rom interpolation of one channel at frame position p; outside the clip is silence,
// or the other end of the clip when it loops.
inline float SampleAt(const float* data, std::int64_t frames, int channels, int channel,
                      std::int64_t i, bool loop) {
    if (i < 0 || i >= frames) {
        if (!loop) return 0.0f;
        // The remainder keeps the sign in C++: with 100 frames, -1 stays -1, and adding 100 gives
        // 99, the last frame. frames must not be 0, which the checks before playback ensure.
        i %= frames;
        if (i < 0) i += frames;
    }
    return data[i * channels + channel];
}

inline float Interpolate(const float* data, std::int64_t frames, int channels, int channel,
                         double position, bool loop) {
    // Positions are not negative, so the cast rounds down and t lies in 0..1.
    std::int64_t i = static_cast<std::int64_t>(position);
    float t = static_cast<float>(position - static_cast<double>(i));
    float p1 = SampleAt(data, frames, channels, channel, i, loop);
    // At whole positions the sample passes through unchanged and its neighbours are not read, as
    // in a clip at the output rate played from its start.
    if (t == 0.0f) return p1;
    float p0 = SampleAt(data, frames, channels, channel, i - 1, loop);
    float p2 = SampleAt(data, frames, channels, channel, i + 1, loop);
    float p3 = SampleAt(data, frames, channels, channel, i + 2, loop);
    // For neighbours 0, 0, 1, 1 the midpoint is 0.5. For 0, 1, 1, 0 it is 1.125: the curve can
    // overshoot its samples, one more reason for the limit at the end of the block.
    return p1 +
           0.5f * t *
               (p2 - p0 +
                t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
}

// Adds frames [from, to) of a voice into out. Returns false when a voice that does not loop
// ran past its end (it is then finished).
inline bool MixVoice(const float* data, std::int64_t frames, int channels, double step, bool loop,
                     double& position, int from, int to, float gainFrom, float gainTo, float scale,
                     float* out) {
    const double length = static_cast<double>(frames);
    for (int i = from; i < to; ++i) {
        if (position >= length) {
            if (!loop) return false;
            // Keeps the fraction when wrapping: position 100.4 in a 100-frame loop becomes 0.4, so
            // the loop does not drift in length.
            position = std::fmod(position, length);
        }
        // The ramp counts frames from the start of the block, not from `from`, so voices starting
        // mid-block follow the same slide as the others.
        float g = RampGain(gainFrom, gainTo, i) * scale;
        float l = Interpolate(data, frames, channels, 0, position, loop);
        float r = channels > 1 ? Interpolate(data, frames, channels, 1, position, loop) : l;
        out[i * 2] += l * g;
        out[i * 2 + 1] += r * g;
        // step is clip rate over output rate: 22050 Hz at 48000 Hz moves about 0.46 clip frames
        // per output frame.
        position += step;
    }
    // Checked again after the last frame, so a voice that ends exactly with the block is reported
    // finished now and not one block later.
    if (position >= length) {
        if (!loop) return false;
        position = std::fmod(position, length);
    }
    return true;
}

}  // namespace

void AudioMixer::Render(float* out, int frames) {
    while (frames > 0) {
        // A request of 1000 frames with a limit of 256 is mixed as 256, 256, 256 and 232. Slots
        // and clock are synchronized after each piece, so control calls take effect within a long
        // callback too.
        int n = std::min(frames, _maxBlockFrames);
        renderBlock(out, n);
        out += static_cast<std::ptrdiff_t>(n) * kChannels;
        frames -= n;
    }
}

void AudioMixer::renderBlock(float* out, int n) {
    int rate;
    std::uint32_t rateEpoch;
    double clockBase;
    std::int64_t framesAtRate;
    {
        std::lock_guard lock(_mutex);
        std::copy(_sources.begin(), _sources.end(), _mixSources.begin());
        std::copy(_oneShots.begin(), _oneShots.end(), _mixOneShots.begin());
        rate = _sampleRate;
        rateEpoch = _rateEpoch;
        clockBase = _clockBase;
        framesAtRate = _framesAtRate;
        // Counted under the same lock as the copy. A clip retired earlier is not in this copy, and
        // one retired later is tagged with a count that includes this block.
        _rendersStarted++;
    }
    // Offset within this block of an audio-clock time, rounded to the nearest frame.
    auto offsetOf = [&](double t) -> std::int64_t {
        // With 1 second banked, 23900 frames since then and 48000 Hz, the time 1.5 s is frame
        // 24000 - 23900 = 100 of this block. Past times come out negative.
        return std::llround((t - clockBase) * rate) - framesAtRate;
    };

    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(n) * kChannels);
    // Marks the sources that are audible in this block, through their main voice or a one-shot;
    // the gain update below depends on it.
    std::fill(_sounding.begin(), _sounding.end(), std::uint8_t{0});

    for (std::size_t i = 0; i < _mixSources.size(); ++i) {
        SourceSlot& s = _mixSources[i];
        if (!s.alive) continue;
        float target = s.mute ? 0.0f : s.volume;
        // A voice that starts from silence starts at its volume: its own attack is in the clip.
        if (!_wasSounding[i]) _gain[i] = target;
        float from = _gain[i];
        // Leaves _sounding at 0, so a source that resumes after a silent block starts at its
        // current volume without a slide.
        if (s.paused || s.state == VoiceState::Stopped) continue;

        int begin = 0;
        if (s.state == VoiceState::Scheduled) {
            std::int64_t at = offsetOf(s.startAt);
            // The start lies in a later block; the voice stays scheduled and untouched.
            if (at >= n) continue;
            begin = static_cast<int>(std::max<std::int64_t>(0, at));
            s.state = VoiceState::Playing;
        }
        int end = n;
        bool endsHere = false;
        if (s.endAt >= 0) {
            std::int64_t at = offsetOf(s.endAt);
            if (at < n) {
                // An end before the start, or already past, gives an empty range: nothing is added
                // and the voice stops in this block.
                end = static_cast<int>(std::max<std::int64_t>(begin, at));
                endsHere = true;
            }
        }
        _sounding[i] = 1;
        const ClipView& v = s.voice;
        // Computed per block, so a changed output rate is followed without touching the position,
        // which is in clip frames.
        double step = static_cast<double>(v.frequency) / rate;
        bool goesOn = MixVoice(v.data, v.frames, v.channels, step, s.loop, s.position, begin, end,
                               from, target, 1.0f, out);
        if (!goesOn || endsHere) {
            s.state = VoiceState::Stopped;
            s.position = 0;
        }
    }

    for (OneShotSlot& o : _mixOneShots) {
        if (!o.active) continue;
        const SourceSlot& s = _mixSources[o.source];
        // The slot may have been given to a new source since; its volume and pause state must not
        // govern an old one-shot.
        if (!s.alive || s.generation != o.generation) {
            o.active = false;
            continue;
        }
        if (s.paused) continue;
        _sounding[o.source] = 1;
        float target = s.mute ? 0.0f : s.volume;
        double step = static_cast<double>(o.clip.frequency) / rate;
        // _gain still holds the value from the start of the block, so a one-shot slides exactly
        // like the source's main voice. Passing false for loop keeps one-shots single, even if the
        // source loops.
        if (!MixVoice(o.clip.data, o.clip.frames, o.clip.channels, step, false, o.position, 0, n,
                      _gain[o.source], target, o.scale, out)) {
            o.active = false;
        }
    }

    for (std::size_t i = 0; i < _mixSources.size(); ++i) {
        const SourceSlot& s = _mixSources[i];
        // Done after both mixing loops, since they read the old gain. It stores the gain of the
        // block's last frame, from which the next block carries on without a click.
        if (_sounding[i]) _gain[i] = RampGain(_gain[i], s.mute ? 0.0f : s.volume, n - 1);
        _wasSounding[i] = _sounding[i];
    }

    // Summed voices can exceed full scale: clip, never wrap.
    for (int k = 0; k < n * kChannels; ++k) {
        float v = out[k];
        out[k] = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
    }

    // The samples are finished; the lock is taken again just to publish progress, which keeps
    // control calls from waiting for the mixing.
    std::lock_guard lock(_mutex);
    for (std::size_t i = 0; i < _sources.size(); ++i) {
        SourceSlot& shared = _sources[i];
        const SourceSlot& mixed = _mixSources[i];
        if (shared.serial != mixed.serial) continue;  // restarted meanwhile: keep the new state
        // Only what the mixer advances is written back. Volume, mute, loop and pause can change
        // during mixing without a new serial, and copying the whole slot would undo such a change.
        shared.state = mixed.state;
        shared.position = mixed.position;
    }
    for (std::size_t k = 0; k < _oneShots.size(); ++k) {
        OneShotSlot& shared = _oneShots[k];
        const OneShotSlot& mixed = _mixOneShots[k];
        if (shared.serial != mixed.serial) continue;
        // An inactive slot may be reused from here on; its clip stays referenced until collect or
        // the next one-shot retires it.
        shared.active = mixed.active;
        shared.position = mixed.position;
    }
    if (_rateEpoch == rateEpoch) {
        _framesAtRate += n;
    } else {
        _clockBase += static_cast<double>(n) / rate;  // mixed at the rate that was
    }
    // Comes after the last read of clip samples and under the lock, because collect takes this
    // count as proof that the block no longer needs them.
    _rendersCompleted++;
}

}  // namespace engine
