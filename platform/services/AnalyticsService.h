#pragma once
// The analytics stand-in: its start-up dependency check answers on a thread of its own, as the
// phone's analytics library does. The thread only stores the answer in atomic flags; the main
// thread polls answered() each frame. The thread is joined before the service goes.
//
// Settings: analytics.fail (the check answers "unavailable", false), analytics.check_seconds
// (how long the check takes, 0.05).

#include <atomic>
#include <thread>

namespace engine {

class AnalyticsService {
public:
    struct Config {
        bool fail = false;
        double checkSeconds = 0.05;
    };
    static Config ConfigFromSettings();

    explicit AnalyticsService(Config config) : _config(config) {}
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Starts the check; a second call while one runs or after it answered does nothing.
    void CheckAndFixDependencies();
    bool answered() const { return _answered.load(std::memory_order_acquire); }
    // Meaningful once answered.
    bool available() const { return _available.load(std::memory_order_acquire); }

private:
    Config _config;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _available{false};
    std::atomic<bool> _answered{false};
};

}  // namespace engine
