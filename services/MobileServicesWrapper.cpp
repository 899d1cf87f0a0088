/*
 * Hub for billing, advertisements and local notifications, which also measures how long the player
 * was away. init only reads the data file, while Init registers what each product grants and
 * starts advertisements and notifications; ConnectBilling is a separate step that belongs after
 * it. Purchase events run inside the billing client's save batch, so the jars, the sold-out flag
 * and the order mark are stored together or not at all. Quit and pause times are saved on leaving
 * and subtracted from the current time on return.
 */
#include "services/MobileServicesWrapper.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "framework/text/TextTranslator.h"
#include "framework/web/CWebWrapper.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"
#include "platform/save/PlayerPrefs.h"

using CUtility::CWebWrapper;
using CUtility::Debug;
using engine::PlayerPrefs;

namespace {

// Amounts one product adds; zero means that colour is not touched. The purchase events keep
// copies, which is fine for the view because it points at a string literal.
struct ProductGrant {
    std::string_view id;
    int purple;
    int gold;
};

// What each store product grants; the consumables in the order they are registered.
constexpr ProductGrant kConsumables[] = {
    {"consumable_category1_type1", 0, 10},  {"consumable_category1_type2", 0, 20},
    {"consumable_category1_type3", 0, 30},  {"consumable_category2_type1", 10, 0},
    {"consumable_category2_type2", 20, 0},  {"consumable_category2_type3", 30, 0},
    {"consumable_category3_type1", 10, 10}, {"consumable_category3_type2", 20, 20},
    {"consumable_category3_type3", 30, 30},
};
// The order matters: registerPurchaseEvents treats the first entry differently from the rest.
constexpr ProductGrant kPromotions[] = {
    {"promotion_type0", 20, 20},
    {"promotion_type1", 50, 50},
    {"promotion_type2", 100, 100},
};

std::string SoldOutKey(std::string_view productId) {
    return std::string(MobileServicesWrapper::SAVE_KEY_SOLD_OUT) + std::string(productId);
}

}  // namespace

// The billing client gets a reference to an object still under construction, which works because
// its constructor only stores it.
MobileServicesWrapper::MobileServicesWrapper() : _billingClient(*this) {}

void MobileServicesWrapper::init() {
    loadData();
}

// Each failure keeps the value already in the member, and the two settings are checked separately,
// so one bad entry does not discard the other.
void MobileServicesWrapper::loadData() {
    const auto asset = engine::Resources::Load<engine::TextAsset>(kDataResource);
    if (!asset) {
        Debug::LogErrorFormat("{0} : no data file {1}; using the defaults", kTypeName,
                              kDataResource);
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so it takes the same branch as valid JSON of another type.
    const nlohmann::json data = nlohmann::json::parse(asset->text(), nullptr, false);
    if (!data.is_object()) {
        Debug::LogErrorFormat("{0} : {1} is not a JSON object; using the defaults", kTypeName,
                              kDataResource);
        return;
    }
    if (const auto it = data.find("idleNotificationMessage"); it != data.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) {
            _idleNotificationMessage = it->get<std::string>();
        } else {
            Debug::LogErrorFormat("{0} : {1}: \"idleNotificationMessage\" must be a text key",
                                  kTypeName, kDataResource);
        }
    }
    if (const auto it = data.find("maxIdleTime"); it != data.end()) {
        // 3600 is accepted; 0, -5, 3600.0 and "3600" are rejected, as the value has to be stored
        // as a JSON integer.
        if (it->is_number_integer() && it->get<std::int64_t>() > 0) {
            _maxIdleTime = it->get<std::int64_t>();
        } else {
            Debug::LogErrorFormat(
                "{0} : {1}: \"maxIdleTime\" must be a positive whole number of "
                "seconds",
                kTypeName, kDataResource);
        }
    }
}

std::string MobileServicesWrapper::idleNotificationMessage() const {
    using CUtility::TextTranslator;
    // Plain text works in the data too: "Come back!" is looked up as "{Come back!}" and, when no
    // translation is found, returned as it stands.
    const std::string braced = "{" + _idleNotificationMessage + "}";
    if (TextTranslator::hasTranslateHandler()) {
        if (auto text = TextTranslator::Translate(braced);
            text && !text->empty() && *text != braced)
            return *text;
    }
    // A message without texts (no language files loaded) is the built-in Korean one, unless
    // the data gave a text rather than a key.
    return _idleNotificationMessage == "notification_idle_message"
               ? std::string(kDefaultIdleNotificationMessage)
               : _idleNotificationMessage;
}

void MobileServicesWrapper::Init() {
    LoadExitSeconds();
    registerPurchaseEvents();
    _advertisement.Init();
    _localNotification.Init();
}

// Call after Init. A product without a purchase event when its grant runs would be marked as
// granted with no jars added.
void MobileServicesWrapper::ConnectBilling(std::function<void(bool)> callback) {
    _billingClient.Connect(std::move(callback));
}

// Both handlers are checked before either is called, so a product is not half granted: for 10
// purple and 10 gold with only the purple handler set, this throws before any purple is added.
void MobileServicesWrapper::grantJars(int purple, int gold) {
    // Without the game's jar operations a paid purchase would be finished with nothing granted:
    // the grant fails instead, so the store keeps the transaction for a later start.
    if ((purple > 0 && !_jarGrants.addPurchasedPurpleJar) ||
        (gold > 0 && !_jarGrants.addPurchasedGoldJar)) {
        // During a grant this reaches BillingClient::grant through the purchase event; the batch
        // is rolled back there and the transaction is not finished.
        throw std::runtime_error("no jar grant registered by the game");
    }
    // Purple first where a product adds both.
    if (purple > 0) _jarGrants.addPurchasedPurpleJar(purple);
    if (gold > 0) _jarGrants.addPurchasedGoldJar(gold);
}

void MobileServicesWrapper::registerPurchaseEvents() {
    // The events hold a Ref instead of a bare pointer, so one that runs after this component has
    // gone does nothing.
    const engine::Ref<MobileServicesWrapper> self(this);
    for (const ProductGrant& promotion : kPromotions) {
        const std::string id(promotion.id);
        const bool first = promotion.id == kPromotions[0].id;
        // The first promotion is always registered and checks its sold-out flag itself; the
        // others are not registered once sold out.
        if (!first && LoadSoldOut(id)) continue;
        _billingClient.AddPurchaseEvent(id, [self, id, promotion, first] {
            if (!self) return;
            // Returning without an exception counts as success, so a repeated purchase of the
            // first promotion adds no jars but is still finished.
            if (first && LoadSoldOut(id)) return;
            self->grantJars(promotion.purple, promotion.gold);
            // Set after the jars and in the same batch: if the grant fails, the flag is not stored
            // and the promotion stays available. Once stored, BillingClient::Purchase refuses the
            // product.
            SaveSoldOut(id, true);
        });
    }
    // Consumables set no sold-out flag, so they can be bought again and again.
    for (const ProductGrant& consumable : kConsumables) {
        _billingClient.AddPurchaseEvent(std::string(consumable.id), [self, consumable] {
            if (self) self->grantJars(consumable.purple, consumable.gold);
        });
    }
}

void MobileServicesWrapper::SaveSoldOut(std::string_view productId, bool isSoldOut) {
    PlayerPrefs::SetBool(SoldOutKey(productId), isSoldOut);
}

bool MobileServicesWrapper::LoadSoldOut(std::string_view productId) {
    return PlayerPrefs::GetBool(SoldOutKey(productId), false);
}

void MobileServicesWrapper::AddLocalNotification(std::int32_t id, const std::string& title,
                                                 const std::string& description,
                                                 std::int64_t interval) {
    Debug::LogFormat("{0} : {1}", kTypeName, "AddLocalNotification");
    _localNotification.Add(id, title, description, interval);
}

void MobileServicesWrapper::RemoveLocalNotification(std::int32_t id, bool isPending) {
    Debug::LogFormat("{0} : {1}", kTypeName, "RemoveLocalNotification");
    _localNotification.Remove(id, isPending);
}

void MobileServicesWrapper::SaveExitSeconds() {
    if (CWebWrapper::serverTime() < 0) {
        // Nobody measured this run's time: the next start counts none of it.
        PlayerPrefs::DeleteKey(SAVE_KEY_QUIT_TIME);
        return;
    }
    // Written in server time, because LoadExitSeconds compares it with the server time of a later
    // start.
    PlayerPrefs::SetDouble(SAVE_KEY_QUIT_TIME, CWebWrapper::currentServerTime());
}

void MobileServicesWrapper::SavePauseSeconds() {
    if (CWebWrapper::serverTime() < 0) {
        PlayerPrefs::DeleteKey(SAVE_KEY_PAUSE_TIME);
        return;
    }
    // Pauses are measured on the web wrapper's timer instead of server time; LoadPauseSeconds has
    // to read the same timer for the difference to mean anything.
    PlayerPrefs::SetDouble(SAVE_KEY_PAUSE_TIME, CWebWrapper::Instance()->timer().elapsedSeconds());
}

std::int64_t MobileServicesWrapper::LoadExitSeconds() {
    const double serverTime = CWebWrapper::serverTime();
    // A missing key falls back to the server time itself, which makes the difference 0. With
    // 1000.0 stored and a server time of 1090.7 the result is 90, the fraction being cut off.
    const double exitTime = PlayerPrefs::GetDouble(SAVE_KEY_QUIT_TIME, serverTime);
    _exitSeconds = static_cast<std::int64_t>(std::trunc(serverTime - exitTime));
    return _exitSeconds;
}

std::int64_t MobileServicesWrapper::LoadPauseSeconds() {
    const double pauseTime = PlayerPrefs::GetDouble(SAVE_KEY_PAUSE_TIME, -1.0);
    // The default of -1 stands for no stored pause and gives 0. A pause stored at 120.4 and read
    // at 185.1 gives 64.
    if (pauseTime < 0) {
        _pauseSeconds = 0;
    } else {
        const double elapsed = CWebWrapper::Instance()->timer().elapsedSeconds();
        _pauseSeconds = static_cast<std::int64_t>(std::trunc(elapsed - pauseTime));
    }
    return _pauseSeconds;
}

// Only forwards to the registered handler, if there is one; the pause time is not saved here.
void MobileServicesWrapper::OnApplicationPause(bool paused) {
    if (onApplicationPause) onApplicationPause(paused);
}

void MobileServicesWrapper::OnApplicationQuit() {
    SaveExitSeconds();
}
