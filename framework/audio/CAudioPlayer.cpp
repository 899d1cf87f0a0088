/*
 * Plays, fades, pauses and stops audio sources that are registered by category and tag. The
 * class-level entries forward to the single Instance(), whose play checks the request and hands it
 * to the startRoutine coroutine; a fade then runs in a second coroutine, fadeVolume. A source has
 * to be registered through setAudioSource before play can find it. Fade state lives in maps keyed
 * by the combined category and tag, and the paused state in a map keyed by the source's instance
 * id. Coroutines hold a Ref to the source and check it again after a wait, because the source can
 * be removed meanwhile. Most operations take an optional callback, which is normally run even if
 * the source is missing, so that callers can continue.
 */
#include "framework/audio/CAudioPlayer.h"

#include <algorithm>
#include <memory>

#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/audio/AudioSettings.h"
#include "platform/time/Time.h"

namespace CUtility {

namespace {

using Category = CAudioPlayer::Category;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// True when the two values share at least one bit, so combined flags can be tested one at a time.
bool Has(CAudioPlayer::ClearFlag set, CAudioPlayer::ClearFlag bit) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(bit)) != 0;
}

// Actions added to a callback run in the order they were added.
CAudioPlayer::Callback Combine(CAudioPlayer::Callback first, CAudioPlayer::Callback second) {
    // With one side empty the other is returned as it is, so the joined action below never calls
    // an empty callback.
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)] {
        first();
        second();
    };
}

// Callers may pass {} for "no callback"; every optional callback in this class is run through here
// or through fireFaderCallback.
void Invoke(const CAudioPlayer::Callback& callback) {
    if (callback) callback();
}

}  // namespace

std::string_view CAudioPlayer::CategoryName(Category category) {
    switch (category) {
        case Category::Bgm:
            return "Bgm";
        case Category::Sfx:
            return "Sfx";
        case Category::Voice:
            return "Voice";
    }
    return "Unknown";
}

// Builds the key of the fade maps: category Bgm and tag "title" give "Bgm::title". The category
// prefix keeps equal tags in two categories from sharing one fade.
std::string CAudioPlayer::getCombinedTag(Category category, std::string_view tag) {
    std::string combined(CategoryName(category));
    combined += "::";
    combined += tag;
    return combined;
}

void CAudioPlayer::trace(std::string_view operation) const {
    Debug::LogFormat("{0} : {1}", kTypeName, operation);
}

// ---- Category settings ----------------------------------------------------------------------

float CAudioPlayer::getVolume(Category category) {
    auto it = _volumes.find(category);
    // The first read stores the primary volume as the category's own level; later reads return
    // that stored value until setVolume replaces it.
    if (it == _volumes.end()) it = _volumes.emplace(category, _primaryVolume).first;
    return it->second;
}

bool CAudioPlayer::isMute(Category category) {
    // An unset category takes the primary mute state through setMute, which also applies it to
    // sources already registered, so the lookup below finds an entry.
    if (!_isMute.contains(category)) setMute(category, _primaryMute);
    return _isMute[category];
}

void CAudioPlayer::setMute(Category category, bool value) {
    auto it = _isMute.find(category);
    if (it == _isMute.end()) {
        _isMute.emplace(category, value);
    } else {
        // An unchanged value returns before the sources are touched. A category's first value does
        // not take this exit and is pushed to its sources.
        if (it->second == value) return;
        it->second = value;
    }
    if (SourceTable* table = _audioSources.find(category)) {
        for (auto& [tag, ref] : *table) {
            if (Source* source = ref.get()) source->set_mute(value);
        }
    }
}

// Rescales the sources of a category together with their fades. Going from 0.8 to 0.4 gives a
// ratio of 0.5: a source at 0.6 drops to 0.3, and the start and target of its fade are halved too.
// Without the fade part, a running fadeVolume would overwrite the new level on its next frame,
// since it computes the volume from those two values.
void CAudioPlayer::setVolume(Category category, float value) {
    trace("setVolume");
    value = Clamp01(value);
    auto it = _volumes.find(category);
    // A category without a stored level counts as being at the primary volume, the same default
    // getVolume would store. It has to be read before the new value is written.
    const float previous = it == _volumes.end() ? _primaryVolume : it->second;
    _volumes[category] = value;
    SourceTable* table = _audioSources.find(category);
    if (!table) return;
    // See the header: levels relative to the category, or the new level from silence.
    const bool relative = previous > 0.0f;
    // A previous level of zero has no usable ratio and would divide by zero, so the sources take
    // the new value directly.
    const float ratio = relative ? value / previous : 0.0f;
    for (auto& [tag, ref] : *table) {
        Source* source = ref.get();
        if (!source) continue;
        source->set_volume(relative ? Clamp01(source->volume() * ratio) : value);
        const std::string faderTag = getCombinedTag(category, tag);
        auto target = _fadeTargets.find(faderTag);
        if (target == _fadeTargets.end()) continue;
        float& start = _fadeStarts[faderTag];
        if (relative) {
            target->second = Clamp01(target->second * ratio);
            // From silence only one end of the fade can be the category level. A fade toward the
            // category gets the new value as its target; a fade out keeps its target and gets the
            // new value as its start.
            start = Clamp01(start * ratio);
        } else if (_fadeTowardCategory[faderTag]) {
            target->second = value;
        } else {
            start = value;
        }
    }
}

// ---- Registration ---------------------------------------------------------------------------

void CAudioPlayer::setAudioSource(Category category, std::string_view tag, Clip clip) {
    // Indexing creates the category's table even when the clip is null and nothing gets
    // registered. A null clip leaves an existing source and its clip as they are.
    SourceTable& table = _audioSources[category];
    if (!clip) return;
    engine::Ref<Source>& entry = table[std::string(tag)];
    // True for a new tag and also for one whose component has been destroyed. A live source is
    // kept and only has its clip replaced, so its volume and loop setting survive. A new one takes
    // over the category's mute state here; its volume is set when it is played.
    if (!entry) {
        Source* source = gameObject().AddComponent<Source>();
        source->set_name(std::string(tag));
        source->set_mute(isMute(category));
        entry = source;
    }
    entry->set_clip(std::move(clip));
}

void CAudioPlayer::removeAudioSource(Category category, std::string_view tag) {
    trace("removeAudioSource");
    SourceTable& table = _audioSources[category];
    const std::string key(tag);
    if (engine::Ref<Source>* entry = table.find(key)) {
        if (Source* source = entry->get()) {
            source->Stop();  // destruction completes at the end of the frame
            engine::Destroy(source);
        }
        // The registration goes at once, also when the component was already gone, so the tag can
        // be registered again in the same frame while the old component awaits destruction.
        table.erase(key);
    }
}

// Null covers three cases: unknown category, unknown tag, and a registered tag whose component no
// longer exists.
CAudioPlayer::Source* CAudioPlayer::getAudioSource(Category category, std::string_view tag) {
    SourceTable* table = _audioSources.find(category);
    if (!table) return nullptr;
    engine::Ref<Source>* entry = table->find(std::string(tag));
    return entry ? entry->get() : nullptr;
}

// ---- Fades ----------------------------------------------------------------------------------

void CAudioPlayer::fireFaderCallback(const std::string& faderTag) {
    auto it = _faders.find(faderTag);
    if (it == _faders.end()) return;
    // The callback is taken out of the record before it runs, so it cannot run twice and may
    // itself attach a new callback to the same tag. The iterator is not used afterwards, as the
    // callback may change the map.
    Callback callback = std::exchange(it->second.callback, nullptr);
    Invoke(callback);
}

// Prepares the tag's record for a new fade. The caller stores its callback in the returned record
// and then calls startFade; setting the callback first would let it be fired as if it belonged to
// the old fade.
CAudioPlayer::Fader& CAudioPlayer::takeFader(const std::string& faderTag) {
    auto it = _faders.find(faderTag);
    if (it == _faders.end()) return _faders[faderTag];
    // Stopping the old coroutine means its end action never runs: an unpause during a pausing fade
    // cancels the Pause that was to follow. The old caller's callback is still fired, so that
    // nobody waits for a fade that was replaced.
    if (it->second.hasRoutine) {
        StopCoroutine(it->second.routine);
        fireFaderCallback(faderTag);
    }
    return _faders[faderTag];  // the callback may have added records: look the tag up again
}

void CAudioPlayer::startFade(Source& source, const std::string& faderTag, float fadeTime,
                             float target, bool towardCategory, Callback onEnd) {
    // Recorded before the coroutine starts, because setVolume reads it to decide which end of a
    // fade follows the category when the volume rises from zero.
    _fadeTowardCategory[faderTag] = towardCategory;
    engine::Ref<Source> ref(&source);
    // The end action comes first, so the caller's callback already finds the source paused or
    // stopped. The callback is read from the record only at this point, which lets play append a
    // deferred play while the fade is running.
    auto finished = [this, faderTag, onEnd = std::move(onEnd)] {
        Invoke(onEnd);
        fireFaderCallback(faderTag);
    };
    engine::Coroutine routine =
        StartCoroutine(fadeVolume(ref, faderTag, 0.0f, fadeTime, target, std::move(finished)));
    Fader& fader = _faders[faderTag];
    fader.routine = std::move(routine);
    fader.hasRoutine = true;
}

// Moves the volume linearly from its level at the start of the fade to the target, one step per
// frame. Start and target are kept in the maps rather than in locals so that setVolume can change
// them midway. If the source disappears, the routine ends without running its callback.
engine::Routine CAudioPlayer::fadeVolume(engine::Ref<Source> source, std::string faderTag,
                                         float delay, float fadeTime, float targetVolume,
                                         Callback callbackOrNull) {
    if (!source) {
        Debug::LogErrorFormat("{0} : audioSource is null", kTypeName);
        co_return;
    }
    while (delay > 0) {
        co_yield CachedYield::WaitForEndOfFrame();
        delay -= engine::Time::deltaTime();
    }
    if (!source) co_return;
    _fadeStarts[faderTag] = source->volume();
    _fadeTargets[faderTag] = targetVolume;
    // After the wait, delay is zero or slightly negative, and the overshoot is taken off the fade.
    // With a delay of 0.10 and frames of 0.03, four frames leave -0.02, so a fade of 1.0 begins
    // with 0.98 remaining.
    float remaining = fadeTime + delay;
    // A fade time of zero never enters the loop, which also keeps the division by fadeTime below
    // from dividing by zero.
    while (remaining > 0) {
        co_yield CachedYield::WaitForEndOfFrame();
        Source* s = source.get();
        if (!s) co_return;
        // Looked up again on each frame, since both the value and the map may have changed during
        // the yield. A missing target ends the fade early and leaves the final level to the code
        // after the loop.
        auto target = _fadeTargets.find(faderTag);
        if (target == _fadeTargets.end()) break;
        remaining -= engine::Time::deltaTime();
        // With a fade time of 2 and 0.5 remaining, progress is 0.75; a fade from 1 to 0 is then at
        // 0.25. The clamp covers a last frame that runs past the end.
        float progress = std::clamp((fadeTime - remaining) / fadeTime, 0.0f, 1.0f);
        float start = _fadeStarts[faderTag];
        s->set_volume(start + (target->second - start) * progress);
    }
    Source* s = source.get();
    if (!s) co_return;
    auto target = _fadeTargets.find(faderTag);
    // Sets the exact end level, using the target as setVolume may have adjusted it, or the
    // requested one if the entry is gone.
    s->set_volume(target != _fadeTargets.end() ? target->second : targetVolume);
    Invoke(callbackOrNull);
}

// ---- Playback -------------------------------------------------------------------------------

void CAudioPlayer::loopAwarePlay(Category category, std::string_view tag, float delay,
                                 float fadeInTime, bool isLoop, bool isOneShot, float startTime,
                                 float endTime, Callback onStartOrNull, Callback callbackOrNull) {
    // The flag only switches looping on; false leaves the source's current loop setting alone. A
    // missing source is passed over here and reported by play.
    if (isLoop) {
        if (Source* source = getAudioSource(category, tag)) source->set_loop(true);
    }
    play(category, std::string(tag), delay, fadeInTime, isOneShot, startTime, endTime,
         std::move(onStartOrNull), std::move(callbackOrNull));
}

void CAudioPlayer::play(Category category, std::string tag, float delay, float fadeInTime,
                        bool isOneShot, float startTime, float endTime, Callback onStartOrNull,
                        Callback callbackOrNull) {
    Source* source = getAudioSource(category, tag);
    if (!source) {
        Debug::LogErrorFormat("{0} : 존재하지 않는 출력원 ({1} - {2})", kTypeName,
                              CategoryName(category), tag);
        Invoke(callbackOrNull);
        return;
    }
    const std::string faderTag = getCombinedTag(category, tag);
    auto fader = _faders.find(faderTag);
    // One-shots skip this check, so they can overlap a sound that is already playing on the same
    // source. The record may also be taken over by a newer fade; takeFader then fires the deferred
    // play early.
    if (source->isPlaying() && !isOneShot && fader != _faders.end()) {
        // Deferred: this same play runs when the fade now attached to the tag completes.
        auto again = [this, category, tag, delay, fadeInTime, isOneShot, startTime, endTime,
                      onStartOrNull, callbackOrNull] {
            play(category, tag, delay, fadeInTime, isOneShot, startTime, endTime, onStartOrNull,
                 callbackOrNull);
        };
        fader->second.callback = Combine(std::move(fader->second.callback), std::move(again));
        Debug::LogErrorFormat("{0} : 현재 재생 중입니다. ({1})", kTypeName, tag);
        // The caller's callback runs at once here, so it does not tell that the requested sound
        // has started.
        Invoke(callbackOrNull);
        return;
    }
    // Without a clip the length is 0, which clamps both times to 0. With a clip of 10 seconds, a
    // start of 12 becomes 10. An end time of 0 stays 0 and means that no section end is set.
    const float length = source->clip() ? source->clip()->length() : 0.0f;
    startTime = std::clamp(startTime, 0.0f, length);
    endTime = std::clamp(endTime, 0.0f, length);
    StartCoroutine(startRoutine(engine::Ref<Source>(source), category, std::move(tag), delay,
                                fadeInTime, isOneShot, startTime, endTime, std::move(onStartOrNull),
                                std::move(callbackOrNull)));
}

engine::Routine CAudioPlayer::startRoutine(engine::Ref<Source> source, Category category,
                                           std::string tag, float delay, float fadeInTime,
                                           bool isOneShot, float startTime, float endTime,
                                           Callback onStartOrNull, Callback callbackOrNull) {
    // Creates the paused record for this source. sourceIsStopped, sourceIsPaused and markPaused
    // all rely on it, and it exists from here on even while the delay is still running.
    _isPaused[source->instanceId()] = false;
    if (delay > 0) co_yield CachedYield::WaitForSeconds(delay);
    Source* s = source.get();
    if (!s) {  // removed while waiting: let whoever waits on the callback go on
        Invoke(callbackOrNull);
        co_return;
    }
    // The category volume as it is now: it may have moved during the delay.
    const float volume = getVolume(category);
    // Keeps the source silent while the start callback runs and playback is set up; the real level
    // is set, or a fade begun, at the end of the routine.
    s->set_volume(0.0f);
    Invoke(onStartOrNull);
    s = source.get();  // the start callback may have removed it
    if (!s) co_return;

    const double now = engine::AudioSettings::dspTime();
    if (isOneShot) {
        // A one-shot gets an audible level before it is triggered. With a fade, the volume
        // therefore moves from the primary volume to the category's, not up from zero, because
        // fadeVolume starts at whatever level it finds.
        s->set_volume(fadeInTime > 0 ? _primaryVolume : volume);
        s->PlayOneShot(s->clip());
    } else if (endTime > 0) {
        // A section is started against the same clock reading that its end is computed from below,
        // so its length does not depend on when this frame is processed.
        s->PlayScheduled(now);
    } else {
        s->Play();
    }
    if (startTime > 0) s->set_time(startTime);
    // The section ends its own length after its start: the delay has already passed here.
    if (endTime > 0) s->SetScheduledEndTime(now + endTime - startTime);

    if (fadeInTime > 0) {
        const std::string faderTag = getCombinedTag(category, tag);
        Fader& fader = takeFader(faderTag);
        fader.callback = std::move(callbackOrNull);
        // takeFader may have run the callback of a replaced fade, and that callback can remove the
        // source.
        s = source.get();
        if (!s) co_return;
        startFade(*s, faderTag, fadeInTime, volume, true, {});
    } else {
        // Without a fade the callback runs as soon as playback has been started; with one, when
        // full volume is reached. In neither case does it mark the end of the clip.
        s->set_volume(volume);
        Invoke(callbackOrNull);
    }
}

// Changes an existing record only. Records are created by startRoutine and stop, so pausing a
// source that was registered but never played or stopped just logs the warning.
void CAudioPlayer::markPaused(const Source& source, bool paused) {
    if (auto entry = _isPaused.find(source.instanceId()); entry != _isPaused.end()) {
        entry->second = paused;
    } else {
        Debug::LogWarningFormat("{0} : 일시정지 여부가 없습니다.", kTypeName);
    }
}

void CAudioPlayer::pause(Category category, std::string_view tag, float fadeOutTime,
                         Callback callbackOrNull) {
    trace("pause");
    Source* source = getAudioSource(category, tag);
    if (!source) {
        Invoke(callbackOrNull);
        return;
    }
    // Set before the fade begins, so during a pausing fade the source counts as paused although it
    // is still playing.
    markPaused(*source, true);
    if (fadeOutTime > 0) {
        const std::string faderTag = getCombinedTag(category, tag);
        takeFader(faderTag).callback = std::move(callbackOrNull);
        // The end action runs frames later, so it holds a Ref and checks it instead of keeping a
        // raw pointer to a component that may be destroyed by then.
        engine::Ref<Source> ref(source);
        startFade(*source, faderTag, fadeOutTime, 0.0f, false, [ref] {
            if (Source* s = ref.get()) s->Pause();
        });
    } else {
        source->Pause();
        Invoke(callbackOrNull);
    }
}

void CAudioPlayer::unPause(Category category, std::string_view tag, float fadeInTime,
                           Callback callbackOrNull) {
    trace("unPause");
    Source* source = getAudioSource(category, tag);
    if (!source) {
        Invoke(callbackOrNull);
        return;
    }
    markPaused(*source, false);
    // Silenced before it resumes, so nothing is heard at the old level. The source then goes to
    // the category's current volume, whatever level it had before the pause.
    source->set_volume(0.0f);
    source->UnPause();
    const float target = getVolume(category);
    if (fadeInTime > 0) {
        const std::string faderTag = getCombinedTag(category, tag);
        takeFader(faderTag).callback = std::move(callbackOrNull);
        startFade(*source, faderTag, fadeInTime, target, true, {});
    } else {
        source->set_volume(target);
        Invoke(callbackOrNull);
    }
}

void CAudioPlayer::stop(Category category, std::string_view tag, float fadeOutTime,
                        Callback callbackOrNull) {
    trace("stop");
    Source* source = getAudioSource(category, tag);
    if (!source) {
        Debug::LogErrorFormat("{0} : 존재하지 않는 출력원 ({1} - {2})", kTypeName,
                              CategoryName(category), tag);
        Invoke(callbackOrNull);
        return;
    }
    // Unlike markPaused this creates a missing record, so a source that never played counts as
    // stopped after this call.
    _isPaused[source->instanceId()] = false;
    if (!source->isPlaying()) {  // already stopped, or paused
        // A paused source counts as stopped from here on: let go of its held voice, or a later
        // resume (the application's return, say) would start it again where it was paused.
        source->Stop();
        Invoke(callbackOrNull);
        return;
    }
    if (fadeOutTime > 0) {
        const std::string faderTag = getCombinedTag(category, tag);
        takeFader(faderTag).callback = std::move(callbackOrNull);
        engine::Ref<Source> ref(source);
        startFade(*source, faderTag, fadeOutTime, 0.0f, false, [ref] {
            if (Source* s = ref.get()) s->Stop();
        });
    } else {
        source->Stop();
        Invoke(callbackOrNull);
    }
}

void CAudioPlayer::pauseCategory(Category category, float fadeOutTime, Callback callbackOrNull) {
    SourceTable* table = _audioSources.find(category);
    // An unknown category returns without running the callback, while a known but empty one runs
    // it directly.
    if (!table) return;
    if (table->empty()) {
        Invoke(callbackOrNull);
        return;
    }
    bool first = true;
    for (const std::string& tag : table->keys()) {
        // Only the first source carries the callback, so it runs once, when that source is paused,
        // and does not wait for the others. stopCategory differs: its callback waits for all of
        // them.
        pause(category, tag, fadeOutTime, first ? std::move(callbackOrNull) : Callback{});
        first = false;
    }
}

void CAudioPlayer::pauseAll(float fadeOutTime, Callback callbackOrNull) {
    bool any = false;
    for (Category category : _audioSources.keys()) {
        SourceTable* table = _audioSources.find(category);
        if (!table) continue;
        for (const std::string& tag : table->keys()) {
            pause(category, tag, fadeOutTime, any ? Callback{} : std::move(callbackOrNull));
            any = true;
        }
    }
    // With no source registered in any category, nothing has taken the callback, so it runs here.
    if (!any) Invoke(callbackOrNull);
}

void CAudioPlayer::unPauseCategory(Category category, float fadeInTime) {
    SourceTable* table = _audioSources.find(category);
    if (!table) return;
    for (const std::string& tag : table->keys())
        unPause(category, tag, fadeInTime, {});
}

void CAudioPlayer::unPauseAll(float fadeTime, Callback callbackOrNull) {
    bool any = false;
    for (Category category : _audioSources.keys()) {
        SourceTable* table = _audioSources.find(category);
        if (!table) continue;
        for (const std::string& tag : table->keys()) {
            unPause(category, tag, fadeTime, any ? Callback{} : std::move(callbackOrNull));
            any = true;
        }
    }
    if (!any) Invoke(callbackOrNull);
}

// An unknown or empty category yields an empty list, and stopRoutine then runs the callback
// straight away.
void CAudioPlayer::stopCategory(Category category, float fadeOutTime, Callback callbackOrNull) {
    std::vector<std::pair<Category, std::string>> targets;
    if (SourceTable* table = _audioSources.find(category)) {
        for (const std::string& tag : table->keys())
            targets.emplace_back(category, tag);
    }
    StartCoroutine(stopRoutine(std::move(targets), fadeOutTime, std::move(callbackOrNull)));
}

void CAudioPlayer::stopAll(float fadeOutTime, Callback callbackOrNull) {
    std::vector<std::pair<Category, std::string>> targets;
    for (const auto& [category, table] : _audioSources) {
        for (const std::string& tag : table.keys())
            targets.emplace_back(category, tag);
    }
    StartCoroutine(stopRoutine(std::move(targets), fadeOutTime, std::move(callbackOrNull)));
}

// Stops every target and runs the callback once all have reported back. The counter is shared with
// the callbacks handed to stop, which can still fire after this routine has ended. The targets are
// taken by value because the coroutine outlives the call that started it.
engine::Routine CAudioPlayer::stopRoutine(std::vector<std::pair<Category, std::string>> targets,
                                          float fadeOutTime, Callback callbackOrNull) {
    auto pending = std::make_shared<int>(0);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Counted before the call, because stop runs its callback immediately when there is no
        // fade or the source is silent. With one silent and one fading source the count goes 1, 0,
        // 1, and the wait lasts until the fade brings it back to 0.
        ++*pending;
        stop(targets[i].first, targets[i].second, fadeOutTime, [pending] { --*pending; });
    }
    if (*pending > 0) {
        // Made before the yield, not inside it: g++ 12 destroys a temporary that lives across
        // a suspension twice.
        WaitUntilCustom* allStopped = CachedYield::WaitUntil([pending] { return *pending <= 0; });
        co_yield allStopped;
    }
    Invoke(callbackOrNull);
}

// ---- Clearing -------------------------------------------------------------------------------

bool CAudioPlayer::sourceIsStopped(Source& source) {
    auto entry = _isPaused.find(source.instanceId());
    if (entry == _isPaused.end()) {
        Debug::LogErrorFormat("{0} : 일시정지 여부가 없습니다.", kTypeName);
        return false;
    }
    return !source.isPlaying() && !entry->second;
}

bool CAudioPlayer::sourceIsPaused(Source& source) {
    auto entry = _isPaused.find(source.instanceId());
    if (entry == _isPaused.end()) {
        Debug::LogErrorFormat("{0} : 일시정지 여부가 없습니다.", kTypeName);
        return false;
    }
    return entry->second;
}

void CAudioPlayer::clear(Category category, ClearFlag flag) {
    SourceTable* table = _audioSources.find(category);
    if (!table) return;
    // Matching tags are gathered first and erased after the loop, since erasing from the table
    // while iterating over it could invalidate the iteration.
    std::vector<std::string> collected;
    for (auto& [tag, ref] : *table) {
        Source* source = ref.get();
        if (!source) continue;
        // One match among the requested states is enough. A source in the middle of a pausing fade
        // matches both Paused and Playing.
        bool match = (Has(flag, ClearFlag::Stopped) && sourceIsStopped(*source)) ||
                     (Has(flag, ClearFlag::Paused) && sourceIsPaused(*source)) ||
                     (Has(flag, ClearFlag::Playing) && source->isPlaying());
        if (!match) continue;
        collected.push_back(tag);
        source->Stop();
        engine::Destroy(source);
    }
    for (const std::string& tag : collected)
        table->erase(tag);
}

bool CAudioPlayer::isPaused(Category category, std::string_view tag) {
    Source* source = getAudioSource(category, tag);
    // A missing source gives false here and in isStopped alike, so false from either one does not
    // mean that the sound is playing.
    if (!source) {
        Debug::LogWarning(std::string(kTypeName) + " : " + getCombinedTag(category, tag) +
                          " 출력원이 없습니다.");
        return false;
    }
    return sourceIsPaused(*source);
}

bool CAudioPlayer::isStopped(Category category, std::string_view tag) {
    Source* source = getAudioSource(category, tag);
    if (!source) {
        Debug::LogWarning(std::string(kTypeName) + " : " + getCombinedTag(category, tag) +
                          " 출력원이 없습니다.");
        return false;
    }
    return sourceIsStopped(*source);
}

// Expects the combined form, such as "Bgm::title". Null means that no fade record exists for that
// tag.
const CAudioPlayer::Fader* CAudioPlayer::fader(std::string_view faderTag) const {
    auto it = _faders.find(faderTag);
    return it == _faders.end() ? nullptr : &it->second;
}

bool CAudioPlayer::fadeTarget(std::string_view faderTag, float* target) const {
    auto it = _fadeTargets.find(faderTag);
    if (it == _fadeTargets.end()) return false;
    // Pass null to ask only whether a target exists; on a false return the output is left
    // unwritten.
    if (target) *target = it->second;
    return true;
}

// ---- Lifecycle ------------------------------------------------------------------------------

void CAudioPlayer::OnEnable() {
    // The handler captures this, so the subscription must not outlive the component's enabled
    // time; OnDisable ends it.
    _configurationChanged = engine::AudioSettings::OnAudioConfigurationChanged(
        [this](bool deviceWasChanged) { onAudioConfigurationChanged(deviceWasChanged); });
}

void CAudioPlayer::OnDisable() {
    _configurationChanged.Dispose();
}

void CAudioPlayer::OnApplicationPause(bool paused) {
    if (paused) {
        // A fade time of zero takes effect within this call, whereas a fade would need further
        // frames to finish.
        pauseAll(0, {});
    } else {
        unPauseAll(0, {});
    }
}

void CAudioPlayer::OnApplicationQuit() {
    stopAll(0, {});
}

void CAudioPlayer::onAudioConfigurationChanged(bool deviceWasChanged) {
    Debug::LogFormat("{0} : {1} - deviceWasChanged({2})", kTypeName, "OnAudioConfigurationChanged",
                     deviceWasChanged);
    // Only Bgm sources are started again after an audio configuration change. The two logged
    // states have no influence on the Play call.
    SourceTable* table = _audioSources.find(Category::Bgm);
    if (!table) return;
    for (auto& [tag, ref] : *table) {
        Source* source = ref.get();
        if (!source) continue;
        auto entry = _isPaused.find(source->instanceId());
        Debug::LogFormat("isPaused: {0}", entry != _isPaused.end() && entry->second);
        Debug::LogFormat("isPlaying: {0}", source->isPlaying());
        source->Play();
    }
}

// ---- Class-level entries --------------------------------------------------------------------

void CAudioPlayer::Play(Category category, std::string_view tag, float delay, float fadeInTime,
                        bool isLoop, bool isOneShot) {
    // Zero for both section times plays the whole clip from its beginning.
    Instance()->loopAwarePlay(category, tag, delay, fadeInTime, isLoop, isOneShot, 0, 0, {}, {});
}
void CAudioPlayer::PlaySection(Category category, std::string_view tag, float startTime,
                               float endTime, float delay, float fadeInTime, bool isLoop,
                               bool isOneShot) {
    Instance()->loopAwarePlay(category, tag, delay, fadeInTime, isLoop, isOneShot, startTime,
                              endTime, {}, {});
}
void CAudioPlayer::PlaySfx(std::string_view tag, float delay, float fadeInTime, bool isLoop,
                           Callback onStartOrNull, Callback callbackOrNull) {
    Instance()->loopAwarePlay(Category::Sfx, tag, delay, fadeInTime, isLoop, false, 0, 0,
                              std::move(onStartOrNull), std::move(callbackOrNull));
}
void CAudioPlayer::PlaySfxSection(std::string_view tag, float startTime, float endTime, float delay,
                                  float fadeInTime, Callback onStartOrNull,
                                  Callback callbackOrNull) {
    // Goes to play directly, so the source's loop setting is not touched. The voice entries do the
    // same.
    Instance()->play(Category::Sfx, std::string(tag), delay, fadeInTime, false, startTime, endTime,
                     std::move(onStartOrNull), std::move(callbackOrNull));
}
void CAudioPlayer::PlaySfxOneShot(std::string_view tag, float fadeInTime, Callback callbackOrNull) {
    // The one-shot flag lets the sound start even while the same tag is playing and has a fade
    // record.
    Instance()->loopAwarePlay(Category::Sfx, tag, 0, fadeInTime, false, true, 0, 0, {},
                              std::move(callbackOrNull));
}
void CAudioPlayer::PlayBgm(std::string_view tag, float delay, float fadeInTime, bool isLoop) {
    Instance()->loopAwarePlay(Category::Bgm, tag, delay, fadeInTime, isLoop, false, 0, 0, {}, {});
}
void CAudioPlayer::PlayBgmSection(std::string_view tag, float startTime, float endTime, float delay,
                                  float fadeInTime, bool isLoop) {
    Instance()->loopAwarePlay(Category::Bgm, tag, delay, fadeInTime, isLoop, false, startTime,
                              endTime, {}, {});
}
void CAudioPlayer::PlayVoice(std::string_view tag, float delay, float fadeInTime) {
    Instance()->play(Category::Voice, std::string(tag), delay, fadeInTime, false, 0, 0, {}, {});
}
void CAudioPlayer::PlayVoiceSection(std::string_view tag, float startTime, float endTime,
                                    float delay, float fadeInTime) {
    Instance()->play(Category::Voice, std::string(tag), delay, fadeInTime, false, startTime,
                     endTime, {}, {});
}

void CAudioPlayer::Pause(Category category, std::string_view tag, float fadeOutTime,
                         Callback callbackOrNull) {
    Instance()->pause(category, tag, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::PauseCategory(Category category, float fadeOutTime, Callback callbackOrNull) {
    Instance()->pauseCategory(category, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::PauseSfxAll(float fadeOutTime, Callback callbackOrNull) {
    PauseCategory(Category::Sfx, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::PauseBgmAll(float fadeOutTime, Callback callbackOrNull) {
    PauseCategory(Category::Bgm, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::PauseVoiceAll(float fadeOutTime, Callback callbackOrNull) {
    PauseCategory(Category::Voice, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::PauseAll(float fadeOutTime, Callback callbackOrNull) {
    Instance()->pauseAll(fadeOutTime, std::move(callbackOrNull));
}

void CAudioPlayer::UnPause(Category category, std::string_view tag, float fadeTime,
                           Callback callbackOrNull) {
    Instance()->unPause(category, tag, fadeTime, std::move(callbackOrNull));
}
void CAudioPlayer::UnPauseCategory(Category category, float fadeTime, Callback) {
    Instance()->unPauseCategory(category, fadeTime);
}
void CAudioPlayer::UnPauseSfxAll(float fadeTime, Callback callbackOrNull) {
    UnPauseCategory(Category::Sfx, fadeTime, std::move(callbackOrNull));
}
void CAudioPlayer::UnPauseBgmAll(float fadeTime, Callback callbackOrNull) {
    UnPauseCategory(Category::Bgm, fadeTime, std::move(callbackOrNull));
}
void CAudioPlayer::UnPauseVoiceAll(float fadeTime, Callback callbackOrNull) {
    UnPauseCategory(Category::Voice, fadeTime, std::move(callbackOrNull));
}
void CAudioPlayer::UnPauseAll(float fadeTime, Callback callbackOrNull) {
    Instance()->unPauseAll(fadeTime, std::move(callbackOrNull));
}

void CAudioPlayer::Stop(Category category, std::string_view tag, float fadeOutTime,
                        Callback callbackOrNull) {
    Instance()->stop(category, tag, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopBgm(std::string_view tag, float fadeOutTime, Callback callbackOrNull) {
    Stop(Category::Bgm, tag, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopVoice(std::string_view tag, float fadeOutTime, Callback callbackOrNull) {
    Stop(Category::Voice, tag, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopSfx(std::string_view tag, float fadeOutTime) {
    Stop(Category::Sfx, tag, fadeOutTime, {});
}
void CAudioPlayer::StopCategory(Category category, float fadeOutTime, Callback callbackOrNull) {
    Instance()->stopCategory(category, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopSfxAll(float fadeOutTime, Callback callbackOrNull) {
    StopCategory(Category::Sfx, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopBgmAll(float fadeOutTime, Callback callbackOrNull) {
    StopCategory(Category::Bgm, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopVoiceAll(float fadeOutTime, Callback callbackOrNull) {
    StopCategory(Category::Voice, fadeOutTime, std::move(callbackOrNull));
}
void CAudioPlayer::StopAll(float fadeOutTime, Callback callbackOrNull) {
    Instance()->stopAll(fadeOutTime, std::move(callbackOrNull));
}

void CAudioPlayer::SetSfx(std::string_view sourceTag, Clip clip) {
    Instance()->setAudioSource(Category::Sfx, sourceTag, std::move(clip));
}
void CAudioPlayer::SetBgm(std::string_view sourceTag, Clip clip) {
    Instance()->setAudioSource(Category::Bgm, sourceTag, std::move(clip));
}
void CAudioPlayer::SetVoice(std::string_view sourceTag, Clip clip) {
    Instance()->setAudioSource(Category::Voice, sourceTag, std::move(clip));
}
CAudioPlayer::Source* CAudioPlayer::GetSfx(std::string_view sourceTag) {
    return Instance()->getAudioSource(Category::Sfx, sourceTag);
}
CAudioPlayer::Source* CAudioPlayer::GetBgm(std::string_view sourceTag) {
    return Instance()->getAudioSource(Category::Bgm, sourceTag);
}
CAudioPlayer::Source* CAudioPlayer::GetVoice(std::string_view sourceTag) {
    return Instance()->getAudioSource(Category::Voice, sourceTag);
}
void CAudioPlayer::RemoveSfx(std::string_view tag) {
    Instance()->removeAudioSource(Category::Sfx, tag);
}
void CAudioPlayer::RemoveBgm(std::string_view tag) {
    Instance()->removeAudioSource(Category::Bgm, tag);
}
void CAudioPlayer::RemoveVoice(std::string_view tag) {
    Instance()->removeAudioSource(Category::Voice, tag);
}
bool CAudioPlayer::HasAudioSource(Category category, std::string_view tag) {
    SourceTable* table = Instance()->_audioSources.find(category);
    // Tests the registration, not the component: a tag whose source was destroyed elsewhere still
    // counts here, although getAudioSource returns null for it.
    return table && table->find(std::string(tag)) != nullptr;
}
bool CAudioPlayer::HasSfx(std::string_view tag) {
    return HasAudioSource(Category::Sfx, tag);
}
bool CAudioPlayer::HasBgm(std::string_view tag) {
    return HasAudioSource(Category::Bgm, tag);
}
bool CAudioPlayer::HasVoice(std::string_view tag) {
    return HasAudioSource(Category::Voice, tag);
}

bool CAudioPlayer::IsPlaying(Category category, std::string_view tag) {
    Source* source = Instance()->getAudioSource(category, tag);
    // False for a missing source as well as for a silent one.
    return source && source->isPlaying();
}
bool CAudioPlayer::IsBgmPlaying(std::string_view tag) {
    return IsPlaying(Category::Bgm, tag);
}
bool CAudioPlayer::IsSfxPlaying(std::string_view tag) {
    return IsPlaying(Category::Sfx, tag);
}
bool CAudioPlayer::IsVoicePlaying(std::string_view tag) {
    return IsPlaying(Category::Voice, tag);
}

float CAudioPlayer::GetLength(Category category, std::string_view tag) {
    CAudioPlayer* player = Instance();
    player->trace("GetLength");
    Source* source = player->getAudioSource(category, tag);
    // A missing source and a source without a clip both give 0.
    return source && source->clip() ? source->clip()->length() : 0.0f;
}
float CAudioPlayer::GetCurrentTime(Category category, std::string_view tag) {
    Source* source = Instance()->getAudioSource(category, tag);
    return source ? source->time() : 0.0f;
}
void CAudioPlayer::SetTime(Category category, std::string_view tag, float time) {
    // The time is handed on without being clamped to the clip, unlike the section times in play,
    // and a missing source is ignored silently.
    if (Source* source = Instance()->getAudioSource(category, tag)) source->set_time(time);
}

void CAudioPlayer::IsMute(Category category) {
    Instance()->isMute(category);
}
void CAudioPlayer::SetMute(Category category, bool isMute) {
    Instance()->setMute(category, isMute);
}
float CAudioPlayer::GetVolume(Category category) {
    return Instance()->getVolume(category);
}
void CAudioPlayer::SetVolume(Category category, float value) {
    Instance()->setVolume(category, value);
}
bool CAudioPlayer::isBgmMute() {
    return Instance()->isMute(Category::Bgm);
}
void CAudioPlayer::set_isBgmMute(bool value) {
    SetMute(Category::Bgm, value);
}
bool CAudioPlayer::isSfxMute() {
    return Instance()->isMute(Category::Sfx);
}
void CAudioPlayer::set_isSfxMute(bool value) {
    SetMute(Category::Sfx, value);
}
bool CAudioPlayer::isVoiceMute() {
    return Instance()->isMute(Category::Voice);
}
void CAudioPlayer::set_isVoiceMute(bool value) {
    SetMute(Category::Voice, value);
}
float CAudioPlayer::volumeBgm() {
    return GetVolume(Category::Bgm);
}
void CAudioPlayer::set_volumeBgm(float value) {
    SetVolume(Category::Bgm, value);
}
float CAudioPlayer::volumeSfx() {
    return GetVolume(Category::Sfx);
}
void CAudioPlayer::set_volumeSfx(float value) {
    SetVolume(Category::Sfx, value);
}
float CAudioPlayer::volumeVoice() {
    return GetVolume(Category::Voice);
}
void CAudioPlayer::set_volumeVoice(float value) {
    SetVolume(Category::Voice, value);
}

void CAudioPlayer::ClearAll(ClearFlag flag) {
    CAudioPlayer* player = Instance();
    player->trace("ClearAll");
    for (Category category : player->_audioSources.keys())
        player->clear(category, flag);
    // A second pass drops the categories that clearing has left empty; those with sources that did
    // not match the flag stay. ClearCategory has no such pass and keeps the empty table.
    for (Category category : player->_audioSources.keys()) {
        SourceTable* table = player->_audioSources.find(category);
        if (table && table->empty()) player->_audioSources.erase(category);
    }
}
void CAudioPlayer::ClearCategory(Category category, ClearFlag flag) {
    Instance()->clear(category, flag);
}
void CAudioPlayer::ClearBgm(ClearFlag flag) {
    ClearCategory(Category::Bgm, flag);
}
void CAudioPlayer::ClearSfx(ClearFlag flag) {
    ClearCategory(Category::Sfx, flag);
}
void CAudioPlayer::ClearVoice(ClearFlag flag) {
    ClearCategory(Category::Voice, flag);
}

}  // namespace CUtility
