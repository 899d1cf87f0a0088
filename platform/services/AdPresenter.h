#pragma once
// Who plays a rewarded advertisement. The window draws a countdown overlay with a close button
// and implements this; headless and in tests the scripted presenter answers.

#include <deque>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class AdPresenter {
public:
    using Answer = std::function<void(AdShowResult)>;
    virtual ~AdPresenter() = default;
    // Plays an advertisement of `seconds`; `answer` is called once when it has ended (watched,
    // closed early, or broken off).
    virtual void Present(double seconds, Answer answer) = 0;
};

// Ends each showing after its length with the next scripted result; once the script is used up,
// with the setting "ads.result" (finished, skipped or failed; finished when unset or unknown).
// A skipped showing ends after half its length, a failed one at once.
class ScriptedAdPresenter final : public AdPresenter {
public:
    // Schedules the end; the presenter gets the answers' queue from the ads service.
    using Scheduler = std::function<void(double seconds, std::function<void()>)>;
    explicit ScriptedAdPresenter(Scheduler scheduler) : _schedule(std::move(scheduler)) {}

    void Present(double seconds, Answer answer) override;
    void Script(AdShowResult result) { _script.push_back(result); }

    static std::optional<AdShowResult> ParseResult(std::string_view text);

private:
    Scheduler _schedule;
    std::deque<AdShowResult> _script;
};

}  // namespace engine
