#pragma once
// What the shop, ad and settings lists ask of the mobile services hub (MobileServicesWrapper):
// store products and purchases, the sold-out flags, the purchase events, the rewarded
// advertisement and the notification switch. One seam, so tests can stand in for the hub
// (Wire); without a hub nothing is offered: no product, no advertisement ready, a purchase
// answered false.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/StoreTypes.h"
#include "ui/panels/zuUiServiceLinks.h"

namespace zuUiShopLinks {

using AdResult = zuUiServiceLinks::AdResult;

struct Hooks {
    std::function<std::optional<engine::StoreProduct>(std::string_view productId)> getProduct;
    std::function<bool(std::string_view productId)> loadSoldOut;
    std::function<void(const std::string& productId, std::function<void(bool)> callback)> purchase;
    // Appends an action to the product's purchase event; false when the product has none.
    std::function<bool(const std::string& productId, std::function<void()> action)>
        addPurchaseAction;
    std::function<bool()> isAdReady;
    std::function<void(zuUiServiceLinks::AdCallback)> showAd;
    std::function<std::optional<bool>()> useNotification;  // none: no hub
    std::function<void(bool)> setUseNotification;
};

// Replaces the hub (tests); Unwire goes back to it.
void Wire(Hooks hooks);
void Unwire();

std::optional<engine::StoreProduct> GetProduct(std::string_view productId);
bool LoadSoldOut(std::string_view productId);
void Purchase(const std::string& productId, std::function<void(bool)> callback);
bool AddPurchaseAction(const std::string& productId, std::function<void()> action);
bool IsAdReady();
void ShowAd(zuUiServiceLinks::AdCallback callback);
std::optional<bool> UseNotification();
void SetUseNotification(bool on);

}  // namespace zuUiShopLinks
