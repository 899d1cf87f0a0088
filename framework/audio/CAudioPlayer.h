#pragma once
// The one place where the game plays sound. Sources are registered by category (Bgm, Sfx,
// Voice) and tag once, then addressed by category and tag only. Each category has a volume and
// a mute flag; sources start, pause, resume and stop with an optional delay, section of the clip
// and volume fade, and report completion through callbacks.
//
// Index
//   Category settings  GetVolume/SetVolume, IsMute/SetMute and the volume*/is*Mute properties
//   Registration       Set*/Get*/Remove*/Has*
//   Playback           Play*, Pause*, UnPause*, Stop*, with fades and deferred plays
//   Queries            IsPlaying*, GetLength, GetCurrentTime, SetTime
//   Clearing           ClearAll, Clear*
//
// Fades are keyed by fader tag, "<category>::<tag>" (Bgm::Ordinary). Once a tag has been faded,
// a play of it while it sounds waits for the end of the tag's current fade (the caller's
// callback fires at once); a new fade on a tag stops the running one and fires its callback
// first. A fader's completion callback fires at most once.
//
// How SetVolume carries over to the sources already registered in the category: each source
// keeps its level relative to the category. With the previous category volume p and the new one
// v, every source's volume is multiplied by v / p, and so are the start and target levels of
// the category's fades, so that a fade running meanwhile moves on in proportion (a fade toward
// silence still ends at 0). A category at 0 has no levels to keep: from p = 0 every source
// takes v, fades toward the category level aim at v, and fades toward silence start from v.
// Levels stay within 0..1. Every later play, resume and fade starts from the category volume.
//
// Delays and fades run as routines on the player's object and count game time.
// On application pause every source pauses, on return they resume; at quit all stop. When the
// audio configuration changes, every music source starts again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/runtime/CSingleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/reactive/Subscription.h"
#include "platform/routine/Routine.h"

namespace CUtility {

class CAudioPlayer : public CSingleton<CAudioPlayer> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CAudioPlayer";

    enum class Category : std::int32_t { Bgm = 0, Sfx = 1, Voice = 2 };
    // A flag set: bits may be combined with |.
    enum class ClearFlag : std::int32_t { Stopped = 1, Paused = 2, Playing = 4, All = 255 };

    using Callback = std::function<void()>;
    using Clip = std::shared_ptr<const engine::AudioClip>;
    using Source = engine::AudioSource;

    // Fade bookkeeping of one fader tag; made by its first fade and kept for the run.
    struct Fader {
        engine::Coroutine routine;  // the fade it last started (stays set once it ended)
        bool hasRoutine = false;
        Callback callback;  // completion callback now attached
    };

    static std::string_view CategoryName(Category category);
    static std::string getCombinedTag(Category category, std::string_view tag);

    // ---- Playback ----
    static void Play(Category category, std::string_view tag, float delay = 0, float fadeInTime = 0,
                     bool isLoop = false, bool isOneShot = false);
    static void PlaySection(Category category, std::string_view tag, float startTime, float endTime,
                            float delay = 0, float fadeInTime = 0, bool isLoop = false,
                            bool isOneShot = false);
    static void PlaySfx(std::string_view tag, float delay = 0, float fadeInTime = 0,
                        bool isLoop = false, Callback onStartOrNull = {},
                        Callback callbackOrNull = {});
    static void PlaySfxSection(std::string_view tag, float startTime, float endTime,
                               float delay = 0, float fadeInTime = 0, Callback onStartOrNull = {},
                               Callback callbackOrNull = {});
    static void PlaySfxOneShot(std::string_view tag, float fadeInTime = 0,
                               Callback callbackOrNull = {});
    static void PlayBgm(std::string_view tag, float delay = 0, float fadeInTime = 0,
                        bool isLoop = false);
    static void PlayBgmSection(std::string_view tag, float startTime, float endTime,
                               float delay = 0, float fadeInTime = 0, bool isLoop = false);
    static void PlayVoice(std::string_view tag, float delay = 0, float fadeInTime = 0);
    static void PlayVoiceSection(std::string_view tag, float startTime, float endTime,
                                 float delay = 0, float fadeInTime = 0);

    static void Pause(Category category, std::string_view tag, float fadeOutTime = 0,
                      Callback callbackOrNull = {});
    static void PauseCategory(Category category, float fadeOutTime = 0,
                              Callback callbackOrNull = {});
    static void PauseSfxAll(float fadeOutTime = 0, Callback callbackOrNull = {});
    static void PauseBgmAll(float fadeOutTime = 0, Callback callbackOrNull = {});
    static void PauseVoiceAll(float fadeOutTime = 0, Callback callbackOrNull = {});
    static void PauseAll(float fadeOutTime = 0, Callback callbackOrNull = {});

    static void UnPause(Category category, std::string_view tag, float fadeTime = 0,
                        Callback callbackOrNull = {});
    // The callback of the category forms is not passed on and never invoked.
    static void UnPauseCategory(Category category, float fadeTime = 0,
                                Callback callbackOrNull = {});
    static void UnPauseSfxAll(float fadeTime = 0, Callback callbackOrNull = {});
    static void UnPauseBgmAll(float fadeTime = 0, Callback callbackOrNull = {});
    static void UnPauseVoiceAll(float fadeTime = 0, Callback callbackOrNull = {});
    static void UnPauseAll(float fadeTime = 0, Callback callbackOrNull = {});

    static void Stop(Category category, std::string_view tag, float fadeOutTime = 0,
                     Callback callbackOrNull = {});
    static void StopBgm(std::string_view tag, float fadeOutTime = 0, Callback callbackOrNull = {});
    static void StopVoice(std::string_view tag, float fadeOutTime = 0,
                          Callback callbackOrNull = {});
    static void StopSfx(std::string_view tag, float fadeOutTime = 0);
    // The callback runs once every stop, fades included, has ended.
    static void StopCategory(Category category, float fadeOutTime = 0,
                             Callback callbackOrNull = {});
    static void StopSfxAll(float fadeOutTime = 0, Callback callbackOrNull = {});
    static void StopBgmAll(float fadeOutTime = 0, Callback callbackOrNull = {});
    static void StopVoiceAll(float fadeOutTime = 0, Callback callbackOrNull = {});
    static void StopAll(float fadeOutTime = 0, Callback callbackOrNull = {});

    // ---- Registration ----
    static void SetSfx(std::string_view sourceTag, Clip clip);
    static void SetBgm(std::string_view sourceTag, Clip clip);
    static void SetVoice(std::string_view sourceTag, Clip clip);
    static Source* GetSfx(std::string_view sourceTag);
    static Source* GetBgm(std::string_view sourceTag);
    static Source* GetVoice(std::string_view sourceTag);
    static void RemoveSfx(std::string_view tag);
    static void RemoveBgm(std::string_view tag);
    static void RemoveVoice(std::string_view tag);
    static bool HasAudioSource(Category category, std::string_view tag);
    static bool HasSfx(std::string_view tag);
    static bool HasBgm(std::string_view tag);
    static bool HasVoice(std::string_view tag);

    // ---- Queries ----
    static bool IsPlaying(Category category, std::string_view tag);
    static bool IsBgmPlaying(std::string_view tag);
    static bool IsSfxPlaying(std::string_view tag);
    static bool IsVoicePlaying(std::string_view tag);
    static float GetLength(Category category, std::string_view tag);
    static float GetCurrentTime(Category category, std::string_view tag);
    static void SetTime(Category category, std::string_view tag, float time);

    // ---- Category settings ----
    // Creates the category's flag when missing; answers nothing.
    static void IsMute(Category category);
    static void SetMute(Category category, bool isMute);
    static float GetVolume(Category category);
    static void SetVolume(Category category, float value);
    static bool isBgmMute();
    static void set_isBgmMute(bool value);
    static bool isSfxMute();
    static void set_isSfxMute(bool value);
    static bool isVoiceMute();
    static void set_isVoiceMute(bool value);
    static float volumeBgm();
    static void set_volumeBgm(float value);
    static float volumeSfx();
    static void set_volumeSfx(float value);
    static float volumeVoice();
    static void set_volumeVoice(float value);

    // ---- Clearing ----
    static void ClearAll(ClearFlag flag);
    static void ClearCategory(Category category, ClearFlag flag);
    static void ClearBgm(ClearFlag flag);
    static void ClearSfx(ClearFlag flag);
    static void ClearVoice(ClearFlag flag);

    // Paused and stopped as the player keeps them; false (with a warning) without a source.
    bool isPaused(Category category, std::string_view tag);
    bool isStopped(Category category, std::string_view tag);
    // Read-only views of the bookkeeping, for tests and diagnostics.
    const Fader* fader(std::string_view faderTag) const;
    bool fadeTarget(std::string_view faderTag, float* target) const;
    std::size_t categoryCount() const { return _audioSources.size(); }

protected:
    void init() override {}
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // A table that iterates in insertion order, as the player's tables do.
    template <class K, class V>
    class OrderedMap {
    public:
        V* find(const K& key) {
            for (auto& [k, v] : _items) {
                if (k == key) return &v;
            }
            return nullptr;
        }
        V& operator[](const K& key) {
            if (V* v = find(key)) return *v;
            _items.emplace_back(key, V{});
            return _items.back().second;
        }
        bool erase(const K& key) {
            return std::erase_if(_items, [&](const auto& item) { return item.first == key; }) > 0;
        }
        std::size_t size() const { return _items.size(); }
        bool empty() const { return _items.empty(); }
        auto begin() { return _items.begin(); }
        auto end() { return _items.end(); }
        auto begin() const { return _items.begin(); }
        auto end() const { return _items.end(); }
        std::vector<K> keys() const {
            std::vector<K> out;
            for (const auto& item : _items)
                out.push_back(item.first);
            return out;
        }

    private:
        std::vector<std::pair<K, V>> _items;
    };
    using SourceTable = OrderedMap<std::string, engine::Ref<Source>>;

    // Category settings.
    float getVolume(Category category);
    bool isMute(Category category);
    void setMute(Category category, bool value);
    void setVolume(Category category, float value);

    // Registration.
    void setAudioSource(Category category, std::string_view tag, Clip clip);
    void removeAudioSource(Category category, std::string_view tag);
    Source* getAudioSource(Category category, std::string_view tag);
    void loopAwarePlay(Category category, std::string_view tag, float delay, float fadeInTime,
                       bool isLoop, bool isOneShot, float startTime, float endTime,
                       Callback onStartOrNull, Callback callbackOrNull);

    // Playback.
    void play(Category category, std::string tag, float delay, float fadeInTime, bool isOneShot,
              float startTime, float endTime, Callback onStartOrNull, Callback callbackOrNull);
    engine::Routine startRoutine(engine::Ref<Source> source, Category category, std::string tag,
                                 float delay, float fadeInTime, bool isOneShot, float startTime,
                                 float endTime, Callback onStartOrNull, Callback callbackOrNull);
    void markPaused(const Source& source, bool paused);
    void pause(Category category, std::string_view tag, float fadeOutTime, Callback callbackOrNull);
    void unPause(Category category, std::string_view tag, float fadeInTime,
                 Callback callbackOrNull);
    void stop(Category category, std::string_view tag, float fadeOutTime, Callback callbackOrNull);
    void pauseCategory(Category category, float fadeOutTime, Callback callbackOrNull);
    void pauseAll(float fadeOutTime, Callback callbackOrNull);
    void unPauseCategory(Category category, float fadeInTime);
    void unPauseAll(float fadeTime, Callback callbackOrNull);
    void stopCategory(Category category, float fadeOutTime, Callback callbackOrNull);
    void stopAll(float fadeOutTime, Callback callbackOrNull);
    engine::Routine stopRoutine(std::vector<std::pair<Category, std::string>> targets,
                                float fadeOutTime, Callback callbackOrNull);

    // Fades. takeFader stops a running fade on the tag and fires its callback first.
    Fader& takeFader(const std::string& faderTag);
    void startFade(Source& source, const std::string& faderTag, float fadeTime, float target,
                   bool towardCategory, Callback onEnd);
    engine::Routine fadeVolume(engine::Ref<Source> source, std::string faderTag, float delay,
                               float fadeTime, float targetVolume, Callback callbackOrNull);
    // Fires the fader's current callback once: it is cleared before it runs.
    void fireFaderCallback(const std::string& faderTag);

    // Clearing.
    void clear(Category category, ClearFlag flag);
    bool sourceIsStopped(Source& source);
    bool sourceIsPaused(Source& source);

    void onAudioConfigurationChanged(bool deviceWasChanged);
    void trace(std::string_view operation) const;

    float _primaryVolume = 0.5f;
    bool _primaryMute = false;
    std::map<Category, float> _volumes;
    std::map<Category, bool> _isMute;
    std::unordered_map<std::uint64_t, bool> _isPaused;  // by source instance id
    OrderedMap<Category, SourceTable> _audioSources;
    std::map<std::string, Fader, std::less<>> _faders;
    std::map<std::string, float, std::less<>> _fadeTargets;
    // Where each tag's latest fade started, and whether it aims at the category volume (a
    // play or resume) rather than at silence: what SetVolume needs to rescale a running fade.
    std::map<std::string, float, std::less<>> _fadeStarts;
    std::map<std::string, bool, std::less<>> _fadeTowardCategory;
    engine::Subscription _configurationChanged;
};

constexpr CAudioPlayer::ClearFlag operator|(CAudioPlayer::ClearFlag a, CAudioPlayer::ClearFlag b) {
    return static_cast<CAudioPlayer::ClearFlag>(static_cast<std::int32_t>(a) |
                                                static_cast<std::int32_t>(b));
}

}  // namespace CUtility
