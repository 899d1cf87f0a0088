#pragma once
// What the idle earnings dialog asks of the mobile services hub: a rewarded advertisement.
// One seam, so the panels stay free of the services' headers; the game scene wires it to
// MobileServicesWrapper's advertisement. Unwired, no advertisement is ready: the request
// gets no answer, as the hub behaves then.

#include <cstdint>
#include <functional>

namespace zuUiServiceLinks {

// The advertisement service's result kinds, in its order.
enum class AdResult : std::int32_t { Failed = 0, Skipped = 1, Finished = 2 };
using AdCallback = std::function<void(AdResult)>;

struct Hooks {
    // Shows a rewarded advertisement; the callback gets its result on the main thread.
    std::function<void(AdCallback)> showAdvertisement;
};

void Wire(Hooks hooks);
void Unwire();

void ShowAdvertisement(AdCallback callback);

}  // namespace zuUiServiceLinks
