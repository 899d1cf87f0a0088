#pragma once
// What the dialogs ask of the mobile services hub: a rewarded advertisement and the return
// reminder (local notification 0). One seam, so the panels stay free of the services'
// headers; the game scene wires it to MobileServicesWrapper. Unwired, no advertisement is
// ready (the request gets no answer, as the hub behaves then) and no reminder is scheduled.

#include <cstdint>
#include <functional>

namespace zuUiServiceLinks {

// The advertisement service's result kinds, in its order.
enum class AdResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };
using AdCallback = std::function<void(AdResult)>;

struct Hooks {
    // Shows a rewarded advertisement; the callback gets its result on the main thread.
    std::function<void(AdCallback)> showAdvertisement;
    // Schedules notification 0: the product name as title, the idle message as text, the
    // maximum idle time as delay.
    std::function<void()> addIdleNotification;
};

void Wire(Hooks hooks);
void Unwire();

void ShowAdvertisement(AdCallback callback);
void AddIdleNotification();

}  // namespace zuUiServiceLinks
