#pragma once
// zuGameServices over the mobile services hub (MobileServicesWrapper): what the game
// controller uses whenever the hub exists.

#include "core/economy/zuGameServices.h"

class zuHubGameServices final : public zuGameServices {
public:
    void SetPauseHandler(std::function<void(bool)> handler) override;
    std::int64_t maxIdleTime() const override;
    std::string idleNotificationMessage() const override;
    std::int64_t LoadExitSeconds() override;
    std::int64_t LoadPauseSeconds() override;
    void SaveExitSeconds() override;
    void SavePauseSeconds() override;
    void AddIdleNotification(const std::string& title, const std::string& body,
                             std::int64_t delaySeconds) override;
    void RemoveIdleNotification() override;

    // Local notification 0 is the idle reminder.
    static constexpr std::int32_t kIdleNotificationId = 0;
};
