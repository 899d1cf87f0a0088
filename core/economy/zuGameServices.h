#pragma once
// What the game controller needs of the mobile services hub: the pause handler, the stored
// pause and exit times, the idle cap and the idle notification. The hub implements it (an
// adapter installed with zuGame::SetServices); until one is installed the controller uses
// zuLocalGameServices, which keeps the same keys and has no notifications.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class zuGameServices {
public:
    virtual ~zuGameServices() = default;

    // The one pause handler (assigned, not added): true when the application goes to the
    // background, false when it comes back. An empty function removes it.
    virtual void SetPauseHandler(std::function<void(bool)> handler) = 0;
    virtual std::int64_t maxIdleTime() const = 0;
    virtual std::string idleNotificationMessage() const = 0;
    // Whole seconds since the last exit / pause (0 when none is stored).
    virtual std::int64_t LoadExitSeconds() = 0;
    virtual std::int64_t LoadPauseSeconds() = 0;
    virtual void SaveExitSeconds() = 0;
    virtual void SavePauseSeconds() = 0;
    // Local notification 0.
    virtual void AddIdleNotification(const std::string& title, const std::string& body,
                                     std::int64_t delaySeconds) = 0;
    virtual void RemoveIdleNotification() = 0;
};

// The stand-in until the hub is there: "Idle/time" holds the server time of the last exit or
// pause, "Idle/pauseTime" the server-time stopwatch at the last pause; no notifications. The
// controller forwards its own pause and quit hooks to it.
class zuLocalGameServices final : public zuGameServices {
public:
    explicit zuLocalGameServices(std::int64_t maxIdleTime) : _maxIdleTime(maxIdleTime) {}

    void SetPauseHandler(std::function<void(bool)> handler) override {
        _handler = std::move(handler);
    }
    std::int64_t maxIdleTime() const override { return _maxIdleTime; }
    // The game's data holds the cap until the hub's own setting takes over.
    void set_maxIdleTime(std::int64_t seconds) { _maxIdleTime = seconds; }
    std::string idleNotificationMessage() const override;
    std::int64_t LoadExitSeconds() override;
    std::int64_t LoadPauseSeconds() override;
    void SaveExitSeconds() override;
    void SavePauseSeconds() override;
    void AddIdleNotification(const std::string&, const std::string&, std::int64_t) override {}
    void RemoveIdleNotification() override {}

    // The application's pause and quit, as the hub's own hooks would receive them.
    void OnApplicationPause(bool paused) {
        if (_handler) _handler(paused);
    }
    void OnApplicationQuit() { SaveExitSeconds(); }

private:
    std::int64_t _maxIdleTime;
    std::function<void(bool)> _handler;
};
