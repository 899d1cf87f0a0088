#pragma once
// What the idle earnings dialog asks of the mobile services hub: a rewarded advertisement,
// shown by MobileServicesWrapper's advertisement service. One seam, so the panels stay free
// of the services' headers, and tests can stand in for the service (Wire). Without a hub no
// advertisement is ready: the request gets no answer, as the service behaves then.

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

// Replaces the hub (tests); Unwire goes back to it.
void Wire(Hooks hooks);
void Unwire();

void ShowAdvertisement(AdCallback callback);

}  // namespace zuUiServiceLinks
