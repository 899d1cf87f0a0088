/*
 * Holds posted callbacks until both their poll count and their due time are reached, then runs
 * them from Poll, which is hooked into the frame loop for the queue's lifetime.
 */
#include "platform/services/ServiceAnswers.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/time/Clock.h"

namespace engine {

ServiceAnswers::ServiceAnswers() {
    _hook = Engine::AddFrameHook(FramePhase::PollPlatform, [this] { Poll(); });
}

ServiceAnswers::~ServiceAnswers() {
    Engine::RemoveFrameHook(_hook);
    *_alive = false;
}

void ServiceAnswers::Post(std::function<void()> answer, int frames) {
    _entries.push_back({Clock::Now(), std::max(frames, 1), std::move(answer)});
}

void ServiceAnswers::PostAfter(double seconds, std::function<void()> answer) {
    _entries.push_back({Clock::Now() + std::max(seconds, 0.0), 1, std::move(answer)});
}

void ServiceAnswers::Poll() {
    if (_entries.empty()) return;
    const double now = Clock::Now();
    // Due answers leave the queue before any runs: an answer may post new ones, or destroy the
    // service that owns this queue.
    _ready.clear();
    for (auto it = _entries.begin(); it != _entries.end();) {
        // Each poll counts down: frames = 2 becomes 1 on the first poll and 0 on the second, which
        // delivers. The tolerance absorbs rounding in the time sum.
        if (--it->pollsLeft <= 0 && now + 1e-9 >= it->due) {
            _ready.push_back(std::move(*it));
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    // A local list, because an answer may destroy this queue and its members while the loop is
    // still running.
    std::vector<Entry> ready;
    ready.swap(_ready);
    const std::shared_ptr<bool> alive = _alive;
    for (Entry& entry : ready) {
        if (!*alive) return;
        try {
            entry.answer();
        } catch (const std::exception& e) {
            Log::Error(std::string("services: an answer failed: ") + e.what());
        }
    }
}

}  // namespace engine
