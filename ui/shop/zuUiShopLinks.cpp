/*
 * Routes each request of the shop, ad and settings lists to a wired hook or else to the mobile
 * services. Each function tests its own hook, so a Hooks value with only some members set leaves
 * the other requests with the real services. Where the hub object is needed it is looked up on
 * each call, because it may not exist yet. Wire and Unwire replace the whole set of hooks at once.
 */
#include "ui/shop/zuUiShopLinks.h"

#include <utility>

#include "services/MobileServicesWrapper.h"

namespace zuUiShopLinks {

namespace {
Hooks& hooks() {
    static Hooks wired;
    return wired;
}
MobileServicesWrapper* hub() {
    // isCreated is asked first, so a call made before the hub exists gets null and does not reach
    // Instance.
    return MobileServicesWrapper::isCreated() ? MobileServicesWrapper::Instance() : nullptr;
}
}  // namespace

void Wire(Hooks wired) {
    hooks() = std::move(wired);
}
void Unwire() {
    hooks() = {};
}

std::optional<engine::StoreProduct> GetProduct(std::string_view productId) {
    if (hooks().getProduct) return hooks().getProduct(productId);
    MobileServicesWrapper* h = hub();
    const engine::StoreProduct* product = h ? h->GetProduct(productId) : nullptr;
    if (!product) return std::nullopt;
    // Returned as a copy, so the caller holds no pointer into the hub.
    return *product;
}

bool LoadSoldOut(std::string_view productId) {
    if (hooks().loadSoldOut) return hooks().loadSoldOut(productId);
    // Called on the class, so it needs no hub object.
    return MobileServicesWrapper::LoadSoldOut(productId);
}

void Purchase(const std::string& productId, std::function<void(bool)> callback) {
    if (hooks().purchase) {
        hooks().purchase(productId, std::move(callback));
        return;
    }
    if (MobileServicesWrapper* h = hub()) {
        h->billingClient().Purchase(productId, std::move(callback));
        return;
    }
    // Answers before Purchase returns, so a caller that waits for the callback, such as
    // zuUiBillItem with its disabled button, is not left waiting.
    if (callback) callback(false);
}

bool AddPurchaseAction(const std::string& productId, std::function<void()> action) {
    if (hooks().addPurchaseAction) return hooks().addPurchaseAction(productId, std::move(action));
    MobileServicesWrapper* h = hub();
    if (!h) return false;
    // A reference, so the action joins the hub's own event and not a copy of it.
    auto& table = h->billingClient().onPurchased();
    const auto entry = table.find(productId);
    if (entry == table.end()) return false;
    entry->second.Add(std::move(action));
    return true;
}

bool IsAdReady() {
    if (hooks().isAdReady) return hooks().isAdReady();
    MobileServicesWrapper* h = hub();
    return h && h->advertisement().isReady();
}

void ShowAd(zuUiServiceLinks::AdCallback callback) {
    if (hooks().showAd) {
        hooks().showAd(std::move(callback));
        return;
    }
    zuUiServiceLinks::ShowAdvertisement(std::move(callback));
}

std::optional<bool> UseNotification() {
    if (hooks().useNotification) return hooks().useNotification();
    MobileServicesWrapper* h = hub();
    if (!h) return std::nullopt;
    return h->localNotification().useNotification();
}

void SetUseNotification(bool on) {
    if (hooks().setUseNotification) {
        hooks().setUseNotification(on);
        return;
    }
    if (MobileServicesWrapper* h = hub()) h->localNotification().set_useNotification(on);
}

}  // namespace zuUiShopLinks
