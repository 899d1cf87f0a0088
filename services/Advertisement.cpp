/*
 * Keeps advertising clients in a map by network name, starts them and routes loads and showings to
 * them. Init fills the map and has to run first, because until then every lookup finds nothing. A
 * client that initializes successfully loads its first advertisement, and a showing that ends
 * loads the next one. The clients' callbacks hold a weak pointer to _alive, so an answer that
 * arrives after destruction is dropped.
 */
#include "services/Advertisement.h"

#include "framework/runtime/Debug.h"

using CUtility::Debug;

Advertisement::Advertisement()
    : _factory([] {
          return std::make_unique<engine::AdsService>(engine::AdsService::ConfigFromSettings());
      }) {}

// _alive is the last member and so the first destroyed: a client that calls back while _adsClients
// is torn down already finds the weak pointer expired. Keep it last.
Advertisement::~Advertisement() {
    *_alive = false;
}

void Advertisement::Init() {
    _adsClients.clear();
    _adsClients.emplace(std::string(kNetwork), _factory());
    if (_presenter) {
        for (auto& [name, entry] : _adsClients)
            entry->SetPresenter(_presenter);
    }
    std::weak_ptr<bool> alive = _alive;
    for (auto& [name, entry] : _adsClients) {
        engine::AdsService* target = entry.get();
        entry->Initialize([this, alive, name = name, target](bool ok, const std::string& error) {
            // A second Init destroys the earlier clients. Comparing pointers drops a late answer
            // from a client that no longer stands in the map under this name.
            if (alive.expired() || client(name) != target) return;
            if (!ok) {
                Debug::LogError(std::string(kTypeName) + " : Failed to init - " + error);
                return;
            }
            Debug::LogFormat("{0} : Advertesment platfrom({1}) is ready to be used", kTypeName,
                             name);
            Load(name);
        });
    }
}

void Advertisement::SetPresenter(std::shared_ptr<engine::AdPresenter> presenter) {
    _presenter = std::move(presenter);
    for (auto& [name, entry] : _adsClients)
        entry->SetPresenter(_presenter);
}

engine::AdsService* Advertisement::client(std::string_view platform) const {
    const auto it = _adsClients.find(platform);
    return it == _adsClients.end() ? nullptr : it->second.get();
}

engine::AdsService* Advertisement::adsReadyClient() const {
    for (const auto& [name, client] : _adsClients) {
        if (client->isReady()) return client.get();
    }
    return nullptr;
}

// The flag `named` only picks the wording of the log; the request to the client is the same.
void Advertisement::loadClient(const std::string& platform, engine::AdsService& client,
                               bool named) {
    std::weak_ptr<bool> alive = _alive;
    client.Load([alive, platform, named](bool ok, const std::string& error) {
        if (alive.expired()) return;
        if (named) {
            if (ok)
                Debug::Log(std::string(kTypeName) + " : RewardedAds loaded");
            else
                Debug::LogError(std::string(kTypeName) + " : Failed to load RewardedAds - " +
                                error);
        } else {
            if (ok)
                Debug::LogFormat("{0} : {1} RewardedAds loaded", kTypeName, platform);
            else
                Debug::LogErrorFormat("{0} : Failed to load {1} RewardedAds - {2}", kTypeName,
                                      platform, error);
        }
    });
}

void Advertisement::Load(std::string_view platform) {
    if (engine::AdsService* c = client(platform)) loadClient(std::string(platform), *c, true);
}

void Advertisement::Load() {
    for (auto& [name, client] : _adsClients)
        loadClient(name, *client, false);
}

void Advertisement::showOn(const std::string& platform, engine::AdsService& client,
                           Callback callback) {
    std::weak_ptr<bool> alive = _alive;
    // Load finds the client by name again, so after another Init the next advertisement goes to
    // the current client, not to the one that played.
    client.Show([this, alive, platform, callback = std::move(callback)](ShowResult result) {
        if (alive.expired()) return;
        // The next advertisement is asked for before the caller learns the result.
        Load(platform);
        if (callback) callback(result);
    });
}

void Advertisement::Show(std::string_view platform, Callback callback) {
    engine::AdsService* c = client(platform);
    if (c && c->isReady()) {
        showOn(std::string(platform), *c, std::move(callback));
        return;
    }
    // An unknown network has nothing to load, but its caller still gets Failed.
    if (c) Load(platform);
    if (callback) callback(ShowResult::Failed);
}

void Advertisement::Show(Callback callback) {
    bool shown = false;
    // Clients are tried in key order. With A not ready, B ready and C not ready, A is told to
    // load, B shows and C is left alone. `shown` also ensures that the callback is moved from only
    // once.
    for (auto& [name, client] : _adsClients) {
        if (!shown && client->isReady()) {
            showOn(name, *client, std::move(callback));
            shown = true;
        } else if (!shown) {
            Load(name);
        }
    }
}
