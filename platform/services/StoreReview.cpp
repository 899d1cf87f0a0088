/*
 * Builds a market address from the application identifier, passes it to Application::OpenURL and
 * reports the outcome as a bool, with a log warning on failure.
 */
#include "platform/services/StoreReview.h"

#include "platform/app/Application.h"
#include "platform/log/Log.h"

namespace engine {

std::string StoreReview::StorePageAddress() {
    return "market://details?id=" + Application::identifier();
}

bool StoreReview::OpenStorePage() {
    const std::string address = StorePageAddress();
    if (Application::OpenURL(address)) return true;
    Log::Warning("store review: nothing could open " + address);
    return false;
}

}  // namespace engine
