#pragma once
// Rewarded advertisements through the platform's advertising clients, one per network. Keeps
// one advertisement loaded ahead: the next is asked for as soon as a showing has ended, and
// whenever a showing is asked for while none is ready.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/AdsService.h"

class Advertisement {
public:
    static constexpr std::string_view kTypeName = "Advertisement";
    // The one network the game uses.
    static constexpr std::string_view kNetwork = engine::AdsService::kNetworkName;

    using ShowResult = engine::AdShowResult;
    using Callback = std::function<void(ShowResult)>;
    using ClientFactory = std::function<std::unique_ptr<engine::AdsService>()>;

    Advertisement();
    ~Advertisement();
    Advertisement(const Advertisement&) = delete;
    Advertisement& operator=(const Advertisement&) = delete;

    void Init();
    void Load(std::string_view platform);
    void Load();
    void Show(std::string_view platform, Callback callback);
    void Show(Callback callback);

    // The first client, in the map's order, with an advertisement ready; none if there is none.
    engine::AdsService* adsReadyClient() const;
    bool isReady() const { return adsReadyClient() != nullptr; }
    // The client of a network, none when it is not in the map.
    engine::AdsService* client(std::string_view platform) const;

    // How Init makes the network's client; the settings' stand-in unless replaced (tests).
    void SetClientFactory(ClientFactory factory) { _factory = std::move(factory); }
    // Who plays the advertisements (the window's countdown overlay), for the clients in the map
    // and those every later Init makes; none: each client's scripted presenter.
    void SetPresenter(std::shared_ptr<engine::AdPresenter> presenter);

private:
    void loadClient(const std::string& platform, engine::AdsService& client, bool named);
    void showOn(const std::string& platform, engine::AdsService& client, Callback callback);

    std::map<std::string, std::unique_ptr<engine::AdsService>, std::less<>> _adsClients;
    ClientFactory _factory;
    std::shared_ptr<engine::AdPresenter> _presenter;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
