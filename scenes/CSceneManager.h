#pragma once
// Switches between scenes: covers the screen with black while a scene loads, finds or adds
// the new scene's controller on its "SceneRoot" object, hands it the arguments of the switch
// and starts it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/runtime/CSingleton.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "scenes/CSceneArgsBase.h"
#include "scenes/CSceneBase.h"

namespace CUtility::Scene {

class CSceneManager : public CSingleton<CSceneManager> {
public:
    static constexpr std::string_view kTypeName = "CUtility.Scene.CSceneManager";

    using Callback = std::function<void(bool)>;

    static void LoadSceneAsync(std::string_view targetSceneName, engine::LoadSceneMode mode,
                               std::shared_ptr<CSceneArgsBase> args = nullptr,
                               Callback callback = nullptr);
    static void LoadScene(std::string_view targetSceneName, engine::LoadSceneMode mode,
                          std::shared_ptr<CSceneArgsBase> args = nullptr);
    static void UnloadSceneAsync(std::string_view sceneName, Callback callback = nullptr);
    static void UnloadScene(std::string_view sceneName) { UnloadSceneAsync(sceneName, nullptr); }

    static std::string curSceneName() { return Instance()->_curSceneName; }
    // The current controller; none once its object has been destroyed.
    static CSceneBase* curScene() { return Instance()->_curScene.get(); }
    // Reading the waiting arguments clears them: only the first reader gets them.
    static std::shared_ptr<CSceneArgsBase> Arguments();

    engine::Camera* clearCamera() const { return _clearCamera.get(); }

    // Registers a scene controller class under its full name, for the lookup of a switch.
    template <class T>
    static void RegisterController();

protected:
    void init() override;

private:
    engine::Routine loadAsyncRoutine(std::string target, engine::LoadSceneMode mode,
                                     Callback callback);
    engine::Routine loadRoutine(std::string target, engine::LoadSceneMode mode);
    engine::Routine unloadRoutine(std::string fullName, Callback callback);
    // Finds or adds the controller on "SceneRoot" in the loaded scene; none when the class is
    // unknown.
    CSceneBase* attachController(const std::string& fullName);

    engine::Ref<engine::Camera> _clearCamera;
    std::string _curSceneName = "Root";
    engine::Ref<CSceneBase> _curScene;
    std::shared_ptr<CSceneArgsBase> _sceneArgs;
};

}  // namespace CUtility::Scene

#include "platform/object/TypeRegistry.h"

template <class T>
void CUtility::Scene::CSceneManager::RegisterController() {
    engine::TypeRegistry::Register<T>(std::string(T::kTypeName));
}
