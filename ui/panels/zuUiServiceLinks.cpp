/*
 * Passes a request for an advertisement to the wired hook if there is one, otherwise to the mobile
 * services hub.
 */
#include "ui/panels/zuUiServiceLinks.h"

#include <utility>

#include "services/MobileServicesWrapper.h"

namespace zuUiServiceLinks {

namespace {
// Made on first use, so Wire works however early it is called.
Hooks& hooks() {
    static Hooks wired;
    return wired;
}
}  // namespace

void Wire(Hooks wired) {
    hooks() = std::move(wired);
}
void Unwire() {
    hooks() = {};
}

void ShowAdvertisement(AdCallback callback) {
    if (hooks().showAdvertisement) {
        hooks().showAdvertisement(std::move(callback));
        return;
    }
    // The callback is dropped here without being called, so a caller must not count on an answer.
    if (!MobileServicesWrapper::isCreated()) return;
    MobileServicesWrapper::Instance()->advertisement().Show(
        [callback = std::move(callback)](engine::AdShowResult result) {
            // Converted by number, so AdResult's values have to match the service's.
            if (callback) callback(static_cast<AdResult>(result));
        });
}

}  // namespace zuUiServiceLinks
