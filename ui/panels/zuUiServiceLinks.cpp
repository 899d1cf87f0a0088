#include "ui/panels/zuUiServiceLinks.h"

#include <utility>

namespace zuUiServiceLinks {

namespace {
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
    if (hooks().showAdvertisement) hooks().showAdvertisement(std::move(callback));
}

}  // namespace zuUiServiceLinks
