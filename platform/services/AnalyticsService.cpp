/*
 * Answers a simulated dependency check from a worker thread, which waits out the configured delay
 * and then publishes its result through two atomic flags.
 */
#include "platform/services/AnalyticsService.h"

#include <chrono>

#include "platform/app/Settings.h"

namespace engine {

AnalyticsService::Config AnalyticsService::ConfigFromSettings() {
    Config config;
    config.fail = Settings::GetBool("analytics.fail", false);
    config.checkSeconds = Settings::GetDouble("analytics.check_seconds", config.checkSeconds);
    return config;
}

AnalyticsService::~AnalyticsService() {
    _stop.store(true, std::memory_order_release);
    if (_thread.joinable()) _thread.join();
}

void AnalyticsService::CheckAndFixDependencies() {
    // A std::thread stays joinable after its function returns, so this also turns away calls made
    // after the answer.
    if (_thread.joinable()) return;
    _thread = std::thread([this] {
        // Sleeps in short steps so that quitting never waits for a whole check.
        const auto end =
            std::chrono::steady_clock::now() +
            std::chrono::duration<double>(_config.checkSeconds > 0 ? _config.checkSeconds : 0);
        while (std::chrono::steady_clock::now() < end && !_stop.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Stored before the answered flag: a reader whose acquire load sees that flag set also
        // sees this result.
        _available.store(!_config.fail, std::memory_order_release);
        _answered.store(true, std::memory_order_release);
    });
}

}  // namespace engine
