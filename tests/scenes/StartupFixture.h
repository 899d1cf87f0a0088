#pragma once
// The whole game in this process, from the first scene on, as the executable runs it: a save
// file in a temporary folder, the web settings pointed at a game server (the real one on a
// loopback port, or an address that does not answer), the store page's opener recorded.

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/Application.h"
#include "platform/app/DataDirectory.h"
#include "platform/app/Screen.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/pool/Pools.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/GameDriver.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputEvent.h"
#include "scenes/CSceneManager.h"
#include "scenes/SceneCatalog.h"
#include "scenes/zuSceneGame.h"
#include "scenes/zuSceneIntro.h"
#include "server/ServerHarness.h"

class StartupTest : public ::testing::Test {
protected:
    static constexpr const char* kSettings[] = {
        "web.url_data", "web.pinned_certificate", "web.trust_anchor",
        "web.timeout",  "analytics.fail",         "web.use_certificate",
    };

    void SetUp() override {
        // Every file of the game (save, store transactions, notifications) in the test's folder.
        engine::DataDirectory::SetOverride(dir.path());
        engine::PlayerPrefs::Open(engine::DataDirectory::SaveFile());
        opened = dir / "opened.txt";
        const auto opener = dir / "opener";
        webtest::WriteFile(opener,
                           "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
        ::chmod(opener.c_str(), 0700);
        engine::Application::SetUrlLauncher(opener);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Pools::Clear();
        engine::Tweens::Clear();
        engine::InputQueue::Clear();
        engine::Input::Reset();
        for (const char* key : kSettings)
            engine::Settings::Remove(key);
        engine::Application::ResetDefaults();
        engine::Application::ClearQuitRequest();
        engine::PlayerPrefs::Close();
        engine::DataDirectory::ClearOverride();
    }

    // The game talks to this server.
    void UseServer(const webtest::ServerProcess& server) {
        engine::Settings::Set("web.url_data", server.url("/endpoints.json"));
        engine::Settings::Set("web.pinned_certificate", server.certFile.string());
        engine::Settings::Set("web.trust_anchor", server.certFile.string());
    }
    // The game's server address answers nothing (connection refused).
    void UseNoServer() {
        engine::Settings::Set("web.url_data", "https://127.0.0.1:9/endpoints.json");
    }

    // Root, then the intro, as the executable starts them.
    void Start(SceneCatalog::Options options = {}) {
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 0});
        engine::Screen::SetSize(1080, 1920);
        SceneCatalog::RegisterAll(options);
        engine::SceneManager::LoadScene(SceneCatalog::kFirstScene, engine::LoadSceneMode::Single);
    }

    static CUtility::Scene::CSceneBase* current() {
        using CUtility::Scene::CSceneManager;
        return CSceneManager::isCreated() ? CSceneManager::curScene() : nullptr;
    }
    static zuSceneIntro* intro() { return dynamic_cast<zuSceneIntro*>(current()); }
    static zuSceneGame* gameScene() { return dynamic_cast<zuSceneGame*>(current()); }
    static bool gameIsUp() {
        const zuSceneGame* game = gameScene();
        return game && game->isSequenceComplete();
    }
    // Runs frames until the game scene's sequence has completed; false after `seconds`.
    bool RunUntilGameIsUp(double seconds = 30) {
        return driver.RunUntil([] { return gameIsUp(); }, seconds);
    }

    // What the store page's opener was given, one line per address.
    std::string Opened() {
        for (int i = 0; i < 300 && webtest::ReadFile(opened).empty(); ++i)
            usleep(10000);
        return webtest::ReadFile(opened);
    }

    webtest::TempDir dir;
    std::filesystem::path opened;
    engine::GameDriver driver;
};
