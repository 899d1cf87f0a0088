#pragma once
// The local notification stand-in: a phone's notification service on the desktop.
//
// Requests are kept in a file of their own in the data directory, so a notification scheduled
// before the game quit still comes due; one that came due while the game was closed is
// delivered at the next start (the first poll). Delivering a notification hands it to the
// desktop's notification tool (setting notifications.notifier, default "notify-send", spawned
// with an argument vector, the icon as the full path of the resources' picture of that name)
// when one is installed, and logs it otherwise; each is delivered
// once. What has come due is delivered before any change to the pending list, so a
// notification whose time passed while the game was closed is reported even when the game's
// start-up cancels it. A desktop notification cannot be tapped back into the game: Tap() stands in
// for it.
//
// Settings: notifications.deny (authorisation refused, false), notifications.fail_add (false),
// notifications.notifier ("notify-send"; "none" only logs).

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ServiceAnswers.h"
#include "platform/services/StateFile.h"

namespace engine {

struct LocalNotificationRecord {
    int id = 0;
    std::string title;
    std::string body;
    std::string icon;
    double fireAt = 0;  // wall clock, seconds since the Unix epoch
};

class NotificationService {
public:
    static constexpr std::string_view kFileName = "notifications.json";

    struct Config {
        std::filesystem::path file;
        bool denyAuthorization = false;
        bool failAdd = false;
        std::string notifier = "notify-send";  // empty or "none": log only
    };
    static Config ConfigFromSettings();

    explicit NotificationService(Config config);
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    using Answer = std::function<void(bool success, const std::string& error)>;
    void RequestAuthorization(Answer answer);
    // Schedules `notification` to fire `delaySeconds` from now, replacing one with its id.
    void Add(LocalNotificationRecord notification, double delaySeconds, Answer answer);
    void RemovePending(int id);
    void RemoveDelivered(int id);
    void RemoveAllPending();

    const std::vector<LocalNotificationRecord>& pending() const { return _pending; }
    const std::vector<LocalNotificationRecord>& delivered() const { return _delivered; }

    // The notification whose tap opened the application, if any.
    const std::optional<LocalNotificationRecord>& lastOpenedNotification() const {
        return _lastOpened;
    }
    void SetTapHandler(std::function<void(const LocalNotificationRecord&)> handler) {
        _onTap = std::move(handler);
    }
    // The player tapped a delivered notification.
    void Tap(int id);
    // Every delivery, after it was handed to the desktop (tests and diagnostics).
    void SetDeliveredHandler(std::function<void(const LocalNotificationRecord&)> handler) {
        _onDelivered = std::move(handler);
    }

    // Delivers what has come due; run once per frame.
    void Poll();

private:
    void load();
    void deliverDue();
    void save() const;
    void present(const LocalNotificationRecord& notification);
    void reapChildren(bool wait);

    Config _config;
    StateFile _file;
    ServiceAnswers _answers;
    std::vector<LocalNotificationRecord> _pending;
    std::vector<LocalNotificationRecord> _delivered;
    std::optional<LocalNotificationRecord> _lastOpened;
    std::function<void(const LocalNotificationRecord&)> _onTap;
    std::function<void(const LocalNotificationRecord&)> _onDelivered;
    std::vector<pid_t> _children;
    Engine::HookId _hook = 0;
};

}  // namespace engine
