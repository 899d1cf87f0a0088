#pragma once
// A headless run of the services hub: its own data directory and save file, a stand-in game
// scene whose sequence a gate holds open, and recording jar grants in place of the game
// controller's.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/web/CWebWrapper.h"
#include "platform/app/DataDirectory.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Clock.h"
#include "scenes/CRoot.h"
#include "scenes/CSceneManager.h"
#include "scenes/zuSceneGame.h"
#include "server/ServerHarness.h"
#include "services/MobileServicesWrapper.h"

// The game scene's controller with a sequence that runs until the gate opens.
class GatedGameScene : public zuSceneGame {
public:
    static inline bool gateOpen = false;

protected:
    engine::Routine init() override { co_return; }
    engine::Routine sequence() override {
        while (!gateOpen)
            co_yield nullptr;
    }
};

class ServicesTest : public ::testing::Test {
protected:
    // The jar operations as the game controller would be called: 'P' purple, 'G' gold.
    using Grant = std::pair<char, int>;

    void SetUp() override {
        GatedGameScene::gateOpen = false;
        engine::DataDirectory::SetOverride(dir.path());
        StartRun(1.7e9);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::PlayerPrefs::Close();
        engine::DataDirectory::ClearOverride();
        for (const auto& key : settings)
            engine::Settings::Remove(key);
    }

    void Set(const std::string& key, const std::string& value) {
        engine::Settings::Set(key, value);
        settings.push_back(key);
    }
    // The settings of a run against `server`: its address, its certificate trusted, the store
    // signing with `secretFile` (the server's own unless given).
    void UseServer(const webtest::ServerProcess& server, std::string secretFile = {}) {
        Set("web.protocol", "https");
        Set("web.host", "127.0.0.1");
        Set("web.port", std::to_string(server.port()));
        Set("web.trust_anchor", server.certFile.string());
        Set("store.token_secret_file",
            secretFile.empty() ? server.secretFile.string() : std::move(secretFile));
    }

    // A new run of the game at the given wall time: fresh engine and singletons, the save file
    // reopened, the boot scene with the scene manager.
    void StartRun(double wallTime) {
        engine::Engine::Shutdown();
        engine::PlayerPrefs::Close();
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = wallTime});
        engine::PlayerPrefs::Open(dir / "save.db");
        engine::SceneManager::Register("Boot", [](engine::Scene&) {
            engine::GameObject::Create("Root")->AddConfigured<CUtility::Scene::CRoot>(
                [](CUtility::Scene::CRoot& r) {
                    r._sceneHeader = "zuScene";
                    r._startScene = "";
                });
        });
        engine::SceneManager::Register(std::string(zuSceneGame::kTypeName), [](engine::Scene&) {});
        engine::TypeRegistry::Register<GatedGameScene>(std::string(zuSceneGame::kTypeName));
        engine::SceneManager::LoadScene("Boot", engine::LoadSceneMode::Single);
        engine::Engine::RunFrame();
    }
    // The next run, `seconds` of wall time after this one quit.
    void Restart(double seconds) {
        engine::Engine::SendApplicationQuit();
        StartRun(engine::Clock::WallNow() + seconds);
    }

    // The hub as the intro makes it, with the recording grants.
    MobileServicesWrapper* Hub() {
        MobileServicesWrapper* hub = MobileServicesWrapper::Instance();
        hub->SetJarGrants({[this](int n) { grants.emplace_back('P', n); },
                           [this](int n) { grants.emplace_back('G', n); }});
        return hub;
    }
    void LoadGame() {
        CUtility::Scene::CSceneManager::LoadScene("Game", engine::LoadSceneMode::Single);
    }

    template <class F>
    bool RunUntil(F done, double seconds = 10) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !done(); ++i)
            engine::Engine::RunFrame();
        return done();
    }
    bool Connect(MobileServicesWrapper* hub) {
        std::optional<bool> connected;
        hub->ConnectBilling([&](bool ok) { connected = ok; });
        RunUntil([&] { return connected.has_value(); });
        return connected.value_or(false);
    }

    webtest::TempDir dir;
    std::vector<std::string> settings;
    std::vector<Grant> grants;
};
