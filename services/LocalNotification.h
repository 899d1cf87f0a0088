#pragma once
// Local notifications through the platform's notification service, and the player's switch
// that allows them (stored under "Config/notification" once permission is granted).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/reactive/ReactiveProperty.h"
#include "platform/reactive/Subscription.h"
#include "platform/services/NotificationService.h"

class LocalNotification {
public:
    static constexpr std::string_view kTypeName = "LocalNotification";
    static constexpr std::string_view SAVE_KEY_USE_NOTIFICATION = "Config/notification";
    static constexpr std::string_view kIcon = "icon_notification.png";

    LocalNotification();
    ~LocalNotification();
    LocalNotification(const LocalNotification&) = delete;
    LocalNotification& operator=(const LocalNotification&) = delete;

    void Init();
    void Add(std::int32_t id, const std::string& title, const std::string& description,
             std::int64_t interval);
    void Remove(std::int32_t id, bool isPending);
    void HandleNotificationAppNotRunning(const std::function<void()>& action);

    bool useNotification() const { return _useNotification.value(); }
    void set_useNotification(bool value) { _useNotification.set(value); }
    engine::ReactiveProperty<bool>& useNotificationReactive() { return _useNotification; }

    // The platform's service, made on first use from the settings.
    engine::NotificationService& service();
    // Replaces the platform's service (tests).
    void SetService(std::unique_ptr<engine::NotificationService> service);

private:
    engine::ReactiveProperty<bool> _useNotification{true};
    std::unique_ptr<engine::NotificationService> _service;
    engine::Subscription _follow;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
