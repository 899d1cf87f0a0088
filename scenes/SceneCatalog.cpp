#include "scenes/SceneCatalog.h"

#include "framework/text/TextContainer.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "scenes/CRoot.h"
#include "scenes/CSceneManager.h"
#include "scenes/zuSceneGame.h"
#include "scenes/zuSceneIntro.h"

namespace SceneCatalog {

namespace {
constexpr int kTargetFps = 60;
}

void RegisterAll() {
    using CUtility::Scene::CRoot;
    using CUtility::Scene::CSceneManager;

    engine::SceneManager::Register(kFirstScene, [](engine::Scene&) {
        engine::GameObject* root = engine::GameObject::Create("Root");
        root->AddConfigured<CRoot>([](CRoot& r) {
            r._sceneHeader = kSceneHeader;
            r._startScene = kStartScene;
            r._runInBackground = false;
            r._sleepTimeout = false;
            r._targetFps = kTargetFps;
        });
        // The player's texts, loaded before any panel asks for one.
        CUtility::TextContainer::Instance();
    });
    engine::SceneManager::Register(std::string(zuSceneIntro::kTypeName), [](engine::Scene&) {});
    engine::SceneManager::Register(std::string(zuSceneGame::kTypeName), [](engine::Scene&) {});

    CSceneManager::RegisterController<zuSceneIntro>();
    CSceneManager::RegisterController<zuSceneGame>();
}

}  // namespace SceneCatalog
