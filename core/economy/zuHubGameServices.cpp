/*
 * Passes each call of the game services interface on to the MobileServicesWrapper singleton. The
 * instance is looked up anew on every call and nothing is cached here, so the adapter has no state
 * and its objects are interchangeable.
 */
#include "core/economy/zuHubGameServices.h"

#include "services/MobileServicesWrapper.h"

namespace {
MobileServicesWrapper& hub() {
    // The instance must already exist when a method is called, as the pointer is dereferenced at
    // once.
    return *MobileServicesWrapper::Instance();
}
}  // namespace

void zuHubGameServices::SetPauseHandler(std::function<void(bool)> handler) {
    hub().onApplicationPause = std::move(handler);
}
std::int64_t zuHubGameServices::maxIdleTime() const {
    return hub().maxIdleTime();
}
std::string zuHubGameServices::idleNotificationMessage() const {
    return hub().idleNotificationMessage();
}
std::int64_t zuHubGameServices::LoadExitSeconds() {
    return hub().LoadExitSeconds();
}
std::int64_t zuHubGameServices::LoadPauseSeconds() {
    return hub().LoadPauseSeconds();
}
void zuHubGameServices::SaveExitSeconds() {
    hub().SaveExitSeconds();
}
void zuHubGameServices::SavePauseSeconds() {
    hub().SavePauseSeconds();
}
void zuHubGameServices::AddIdleNotification(const std::string& title, const std::string& body,
                                            std::int64_t delaySeconds) {
    // Adding and removing share one id, which is how RemoveIdleNotification reaches the
    // notification made here.
    hub().AddLocalNotification(kIdleNotificationId, title, body, delaySeconds);
}
void zuHubGameServices::RemoveIdleNotification() {
    hub().RemoveLocalNotification(kIdleNotificationId, true);
}
