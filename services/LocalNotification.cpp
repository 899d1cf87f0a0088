/*
 * Schedules and removes notifications, subject to the player's switch. Init loads the switch and
 * asks for permission; once that is granted, changes of the switch are saved and turning it off
 * cancels what is pending. The service is created by whichever method needs it first.
 */
#include "services/LocalNotification.h"

#include "framework/runtime/Debug.h"
#include "platform/save/PlayerPrefs.h"

using CUtility::Debug;

LocalNotification::LocalNotification() = default;

// _alive is the last member and goes first, so answers arriving while the service is destroyed are
// ignored.
LocalNotification::~LocalNotification() {
    *_alive = false;
}

engine::NotificationService& LocalNotification::service() {
    if (!_service) {
        _service = std::make_unique<engine::NotificationService>(
            engine::NotificationService::ConfigFromSettings());
    }
    return *_service;
}

void LocalNotification::SetService(std::unique_ptr<engine::NotificationService> service) {
    // The subscription made by an earlier Init ends here; changes of the switch are not saved
    // again until Init has run with the new service.
    _follow = {};
    _service = std::move(service);
}

void LocalNotification::Init() {
    // A player with no stored choice starts with notifications on. The value is set before the
    // subscription below exists, so on a first Init loading it does not write it back.
    _useNotification.set(engine::PlayerPrefs::GetBool(SAVE_KEY_USE_NOTIFICATION, true));
    std::weak_ptr<bool> alive = _alive;
    service().RequestAuthorization([this, alive](bool granted, const std::string& error) {
        if (alive.expired()) return;
        if (!granted) {
            Debug::Log(std::string(kTypeName) + " : User declined - " + error);
            return;
        }
        Debug::Log(std::string(kTypeName) + " : Authorization granted");
        // Taps are listened to; the game takes no action on them.
        service().SetTapHandler([](const engine::LocalNotificationRecord&) {});
        _follow = _useNotification.Subscribe([this](const bool& on) {
            if (!on) service().RemoveAllPending();
            engine::PlayerPrefs::SetBool(SAVE_KEY_USE_NOTIFICATION, on);
        });
        service().RemovePending(0);
    });
}

void LocalNotification::Add(std::int32_t id, const std::string& title,
                            const std::string& description, std::int64_t interval) {
    // With the switch off the request is dropped without a log or an error.
    if (!_useNotification.value()) return;
    engine::LocalNotificationRecord notification{
        .id = id, .title = title, .body = description, .icon = std::string(kIcon), .fireAt = 0};
    std::weak_ptr<bool> alive = _alive;
    service().Add(
        std::move(notification), static_cast<double>(interval),
        [alive](bool ok, const std::string& error) {
            if (alive.expired()) return;
            if (ok)
                Debug::Log(std::string(kTypeName) + " : Notification is set successfully");
            else
                Debug::Log(std::string(kTypeName) + " : " + error);
        });
}

// Does not look at the switch, so notifications can be removed while it is off.
void LocalNotification::Remove(std::int32_t id, bool isPending) {
    if (isPending)
        service().RemovePending(id);
    else
        service().RemoveDelivered(id);
}

void LocalNotification::HandleNotificationAppNotRunning(const std::function<void()>& action) {
    // The action runs at once, inside this call. The record is not cleared here, so call this once
    // per start.
    if (service().lastOpenedNotification() && action) action();
}
