/*
 * Hands the engine one builder per scene, to run when that scene loads, and registers the two
 * controller classes for the scene manager's lookup. The root builder copies the data's root
 * settings into CRoot, while the other two delegate to SceneLayouts. Registering reads no game
 * data itself: the root and game builders fetch it as they run, so the data may arrive after this
 * call but must be there before the first load.
 */
#include "scenes/SceneCatalog.h"

#include <string>

#include "core/data/GameData.h"
#include "framework/text/TextContainer.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "scenes/CRoot.h"
#include "scenes/CSceneManager.h"
#include "scenes/SceneLayouts.h"
#include "scenes/zuSceneGame.h"
#include "scenes/zuSceneIntro.h"

namespace SceneCatalog {

void RegisterAll(const Options& options) {
    using CUtility::Scene::CRoot;
    using CUtility::Scene::CSceneManager;

    engine::SceneManager::Register(kFirstScene, [](engine::Scene&) {
        const zuRootConfig& config = zuGameData::Current().root;
        engine::GameObject* root = engine::GameObject::Create("Root");
        root->AddConfigured<CRoot>([&](CRoot& r) {
            r._sceneHeader = config.sceneHeader;
            r._startScene = config.startScene;
            r._runInBackground = config.runInBackground;
            r._sleepTimeout = config.sleepTimeout;
            r._targetFps = config.targetFps;
        });
        // The player's texts, loaded before any panel asks for one.
        CUtility::TextContainer::Instance();
    });
    engine::SceneManager::Register(std::string(zuSceneIntro::kTypeName),
                                   [](engine::Scene&) { SceneLayouts::BuildIntro(); });
    // Captures options by value because the builder outlives this call, whose argument may be a
    // temporary such as the default.
    engine::SceneManager::Register(std::string(zuSceneGame::kTypeName), [options](engine::Scene&) {
        SceneLayouts::BuildGame(
            zuGameData::Current(),
            {.autoplay = options.autoplay, .configureAutoplay = options.configureAutoplay});
    });

    CSceneManager::RegisterController<zuSceneIntro>();
    CSceneManager::RegisterController<zuSceneGame>();
}

}  // namespace SceneCatalog
