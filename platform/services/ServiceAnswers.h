#pragma once
// Answers of the platform's services arrive on a later frame, as a phone's do: a service posts
// each answer here and the queue delivers it from the engine's PollPlatform frame hook once it is
// due, in the order posted. Destroying the queue drops what is still pending, so no answer
// reaches a service that has gone. Tests without frames may call Poll() themselves.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/loop/Engine.h"

namespace engine {

class ServiceAnswers {
public:
    ServiceAnswers();
    ~ServiceAnswers();
    ServiceAnswers(const ServiceAnswers&) = delete;
    ServiceAnswers& operator=(const ServiceAnswers&) = delete;

    // Delivered by the poll `frames` polls from now (at least the next one).
    void Post(std::function<void()> answer, int frames = 1);
    // Delivered by the first poll, from the next one on, at which `seconds` have passed on the
    // process clock (Clock::Now, which also runs while the application is paused).
    void PostAfter(double seconds, std::function<void()> answer);

    void Poll();
    std::size_t pending() const { return _entries.size(); }

private:
    struct Entry {
        double due = 0;
        int pollsLeft = 1;
        std::function<void()> answer;
    };
    std::vector<Entry> _entries;
    std::vector<Entry> _ready;
    Engine::HookId _hook = 0;
    // Cleared at destruction: a poll whose answer destroyed this queue stops there.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
