#pragma once
// The one object through which the game reaches the phone's services: store purchases,
// rewarded advertisements and local notifications. It also measures time away: it stores the
// moment the player left or paused and tells the game how many seconds passed.
//
// Its editor values come from the data file "Data/services" (JSON):
//   "idleNotificationMessage"  text key of the idle notification's body
//   "maxIdleTime"              seconds: cap of counted time away, delay of that notification
//
// The game controller's jar operations and its immediate save are not known here: the game
// registers them (SetJarGrants, BillingClient::SetImmediateSave).
//
// Time away while the server time is unknown is never measured: an exit or pause then clears
// "Idle/time" or "Idle/pauseTime" rather than storing a time made of -1 plus the stopwatch, so
// the next start counts 0 seconds away for that run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/runtime/CSingleton.h"
#include "services/Advertisement.h"
#include "services/BillingClient.h"
#include "services/LocalNotification.h"

class MobileServicesWrapper : public CUtility::CSingleton<MobileServicesWrapper> {
public:
    static constexpr std::string_view kTypeName = "MobileServicesWrapper";
    static constexpr std::string_view SAVE_KEY_QUIT_TIME = "Idle/time";
    static constexpr std::string_view SAVE_KEY_PAUSE_TIME = "Idle/pauseTime";
    static constexpr std::string_view SAVE_KEY_SOLD_OUT = "Soldout/";
    static constexpr std::string_view kDataResource = "Data/services";
    static constexpr std::string_view kDefaultIdleNotificationMessage =
        "노예가 수익을 빼돌리기 시작했어요!";
    static constexpr std::int64_t kDefaultMaxIdleTime = 21600;

    // The game controller's jar operations, called by the purchase events.
    struct JarGrants {
        std::function<void(int)> addPurchasedPurpleJar;
        std::function<void(int)> addPurchasedGoldJar;
    };

    MobileServicesWrapper();

    // Editor values; init reads them from the data file.
    std::string _idleNotificationMessage{kDefaultIdleNotificationMessage};
    std::int64_t _maxIdleTime = kDefaultMaxIdleTime;

    // One handler, assigned: called with true at every pause and false at every resume.
    std::function<void(bool)> onApplicationPause;

    void Init();
    void ConnectBilling(std::function<void(bool)> callback);
    const engine::StoreProduct* GetProduct(std::string_view productId) const {
        return _billingClient.GetProduct(productId);
    }
    static void SaveSoldOut(std::string_view productId, bool isSoldOut);
    static bool LoadSoldOut(std::string_view productId);

    void AddLocalNotification(std::int32_t id, const std::string& title,
                              const std::string& description, std::int64_t interval);
    void RemoveLocalNotification(std::int32_t id, bool isPending);

    void SaveExitSeconds();
    void SavePauseSeconds();
    std::int64_t LoadExitSeconds();
    std::int64_t LoadPauseSeconds();

    // Until the game registers them, a purchase event throws and its grant is not saved.
    void SetJarGrants(JarGrants grants) { _jarGrants = std::move(grants); }

    BillingClient& billingClient() { return _billingClient; }
    Advertisement& advertisement() { return _advertisement; }
    LocalNotification& localNotification() { return _localNotification; }
    // The body of the idle notification in the player's language.
    std::string idleNotificationMessage() const;
    std::int64_t maxIdleTime() const { return _maxIdleTime; }
    std::int64_t exitSeconds() const { return _exitSeconds; }
    void set_exitSeconds(std::int64_t value) { _exitSeconds = value; }
    std::int64_t pauseSeconds() const { return _pauseSeconds; }
    void set_pauseSeconds(std::int64_t value) { _pauseSeconds = value; }

protected:
    void init() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void loadData();
    void registerPurchaseEvents();
    void grantJars(int purple, int gold);

    BillingClient _billingClient;
    Advertisement _advertisement;
    LocalNotification _localNotification;
    JarGrants _jarGrants;
    std::int64_t _exitSeconds = 0;
    std::int64_t _pauseSeconds = 0;
};
