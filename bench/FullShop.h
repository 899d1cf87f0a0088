#pragma once
// The headless game in this process, as `idlemart --headless --data-dir DIR` runs it, for the
// full-shop benchmark, its allocation test and the program that makes the full-shop save.
//
// No game server: the endpoint document is asked of a port where nothing listens, so the
// start-up is refused at once, no server time is known and no idle earnings open a dialog.
// Every run of a seed is therefore the same.

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "platform/app/DataDirectory.h"
#include "platform/app/DataDirectoryLock.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/render/TextLayout.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "scenes/CSceneManager.h"
#include "scenes/SceneCatalog.h"
#include "scenes/zuSceneGame.h"

namespace fullshop {

// The committed full-shop data folder (never run in place: see CopyOf).
inline std::filesystem::path CommittedFolder(const std::filesystem::path& sourceDir) {
    return sourceDir / "bench" / "data" / "full-shop";
}

// A fresh copy of `from` in a new folder under the system's temporary folder, removed with
// the object.
class FolderCopy {
public:
    explicit FolderCopy(const std::filesystem::path& from) {
        char pattern[] = "/tmp/idlemart-full-shop-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
        _path = pattern;
        if (!from.empty())
            std::filesystem::copy(from, _path, std::filesystem::copy_options::recursive);
    }
    ~FolderCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

inline bool GameIsUp() {
    using CUtility::Scene::CSceneManager;
    if (!CSceneManager::isCreated()) return false;
    const auto* game = dynamic_cast<const zuSceneGame*>(CSceneManager::curScene());
    return game && game->isSequenceComplete() && zuGame::isCreated();
}

// One headless game on a data folder, from the first scene until the game screen is up.
class Session {
public:
    Session(const std::filesystem::path& dataDir, std::uint32_t seed) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Settings::Set("web.url_data", "https://127.0.0.1:9/endpoints.json");
        engine::Settings::Set("web.port", "9");
        engine::Random::FixSeed(seed);
        engine::DataDirectory::SetOverride(dataDir);
        _lock.emplace(engine::DataDirectoryLock::Acquire(engine::DataDirectory::Get()));
        engine::PlayerPrefs::Open(engine::DataDirectory::SaveFile());
        engine::Engine::Initialize({.headless = true});
        zuGameData::Current();
        engine::InstallFontMeasurer();
        SceneCatalog::RegisterAll();
        engine::SceneManager::LoadScene(SceneCatalog::kFirstScene, engine::LoadSceneMode::Single);
        while (!GameIsUp()) {
            if (engine::Time::unscaledTime() > 30)
                throw std::runtime_error("the game screen did not come up within 30 s");
            engine::Engine::RunFrame();
        }
    }
    // Quits as the game does (its quit hooks save), then closes the store.
    ~Session() {
        engine::Engine::SendApplicationQuit();
        engine::PlayerPrefs::Close();
        SDL_Quit();
        engine::DataDirectory::ClearOverride();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    zuGame& game() { return *zuGame::Instance(); }

    // Uses a jar as soon as the last one has run out, as a player at the full shop does.
    void KeepJarsRunning() {
        zuGame& g = game();
        if (!g.isPurpleJarActive()) g.PurpleJar();
        if (!g.isGoldJarActive()) g.GoldJar();
    }
    // Frames with both jars running, for `seconds` of game time.
    void Play(double seconds) {
        const double end = engine::Time::unscaledTime() + seconds;
        while (engine::Time::unscaledTime() + 1e-9 < end) {
            KeepJarsRunning();
            engine::Engine::RunFrame();
        }
    }

private:
    std::optional<engine::DataDirectoryLock> _lock;
};

}  // namespace fullshop
