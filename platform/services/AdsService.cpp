/*
 * Takes a rewarded advertisement through initialising, loading and showing, with a flag guarding
 * each stage. Answers to Initialize, Load and refused shows go through the _answers queue instead
 * of being called inside the request. An accepted show goes to the presenter, whose answer resumes
 * the application before the caller hears the result. The scripted presenter times its endings on
 * the same queue.
 */
#include "platform/services/AdsService.h"

#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"

namespace engine {

AdsService::Config AdsService::ConfigFromSettings() {
    Config config;
    config.failInit = Settings::GetBool("ads.fail_init", false);
    config.failLoad = Settings::GetBool("ads.fail_load", false);
    config.loadSeconds = Settings::GetDouble("ads.load_seconds", config.loadSeconds);
    config.adSeconds = Settings::GetDouble("ads.seconds", config.adSeconds);
    return config;
}

namespace {
// A function-local static is built on first use, so setting it does not depend on the
// initialisation order of other globals.
std::shared_ptr<AdPresenter>& DefaultPresenter() {
    static std::shared_ptr<AdPresenter> presenter;
    return presenter;
}
}  // namespace

void AdsService::SetDefaultPresenter(std::shared_ptr<AdPresenter> presenter) {
    DefaultPresenter() = std::move(presenter);
}

// The process-wide presenter is picked up here once; changing it later does not affect this
// service.
AdsService::AdsService(Config config) : _config(config) {
    SetPresenter(nullptr);
}

AdsService::~AdsService() {
    *_alive = false;
    // A showing cut off by the service's end must not leave the application paused.
    if (_showing) Engine::SendApplicationPause(false);
}

std::shared_ptr<AdPresenter> AdsService::makeScripted() {
    // The scheduler captures this service, so the presenter must not be used after the service is
    // gone.
    return std::make_shared<ScriptedAdPresenter>([this](double seconds, std::function<void()> end) {
        _answers.PostAfter(seconds, std::move(end));
    });
}

void AdsService::SetPresenter(std::shared_ptr<AdPresenter> presenter) {
    if (!presenter) presenter = DefaultPresenter();
    _presenter = presenter ? std::move(presenter) : makeScripted();
}

ScriptedAdPresenter* AdsService::scriptedPresenter() {
    return dynamic_cast<ScriptedAdPresenter*>(_presenter.get());
}

// The flag changes only when the queued answer runs, so a Load made right after this call is still
// refused. It is set before the callback, which may therefore call Load itself.
void AdsService::Initialize(Answer answer) {
    _answers.Post([this, answer = std::move(answer)] {
        _initialized = !_config.failInit;
        if (answer) {
            answer(_initialized, _initialized
                                     ? std::string()
                                     : "InitializationFailed: switched off (ads.fail_init)");
        }
    });
}

void AdsService::Load(Answer answer) {
    if (!_initialized) {
        _answers.Post([answer = std::move(answer)] {
            if (answer) answer(false, "NotInitialized: the network has not been initialised");
        });
        return;
    }
    // An unused advertisement is kept: loading again succeeds without waiting and does not add a
    // second one.
    if (_ready) {
        _answers.Post([answer = std::move(answer)] {
            if (answer) answer(true, {});
        });
        return;
    }
    _loading = true;
    _answers.PostAfter(_config.loadSeconds, [this, answer = std::move(answer)] {
        _loading = false;
        const bool ok = !_config.failLoad;
        if (ok && !_showing) _ready = true;
        if (answer) answer(ok, ok ? std::string() : "NoFill: no advertisement (ads.fail_load)");
    });
}

void AdsService::Show(AdPresenter::Answer answer) {
    if (!_ready || _showing) {
        _answers.Post([answer = std::move(answer)] {
            if (answer) answer(AdShowResult::Failed);
        });
        return;
    }
    // Both flags are set before Present, since a presenter may answer at once and the callback
    // ignores answers when nothing is showing.
    _ready = false;
    _showing = true;
    Engine::SendApplicationPause(true);
    // A weak pointer does not extend the flag's life, so it expires with the service and a late
    // answer returns before touching any member.
    std::weak_ptr<bool> alive = _alive;
    _presenter->Present(_config.adSeconds,
                        [this, alive, answer = std::move(answer)](AdShowResult result) {
                            if (alive.expired() || !_showing) return;
                            // The showing is closed before the caller's answer runs, so that
                            // answer may start the next load. A repeated answer then stops at the
                            // check above.
                            _showing = false;
                            Engine::SendApplicationPause(false);
                            if (answer) answer(result);
                        });
}

// Scripted results are used in order, one per showing, before the setting is consulted. Unknown
// setting text leaves Finished.
void ScriptedAdPresenter::Present(double seconds, Answer answer) {
    AdShowResult result = AdShowResult::Finished;
    if (!_script.empty()) {
        result = _script.front();
        _script.pop_front();
    } else if (auto fromSettings = ParseResult(Settings::Get("ads.result", "finished"))) {
        result = *fromSettings;
    }
    // With 5 seconds, a finished showing ends after 5, a skipped one after 2.5 and a failed one
    // after 0.
    const double length = result == AdShowResult::Finished  ? seconds
                          : result == AdShowResult::Skipped ? seconds / 2
                                                            : 0.0;
    _schedule(length, [answer = std::move(answer), result] { answer(result); });
}

// Matching is exact and case-sensitive: "Finished" gives no result.
std::optional<AdShowResult> ScriptedAdPresenter::ParseResult(std::string_view text) {
    if (text == "finished") return AdShowResult::Finished;
    if (text == "skipped") return AdShowResult::Skipped;
    if (text == "failed") return AdShowResult::Failed;
    return std::nullopt;
}

}  // namespace engine
