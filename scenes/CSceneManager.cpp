/*
 * Carries out scene switches as coroutines on the singleton's own object. The static calls store
 * the arguments and start a routine; the routine loads the engine scene, gets its controller from
 * attachController() and starts CSceneBase::Play on it. A scene's full name is the root's header
 * plus the short name, and it serves both as engine scene name and as registered controller type.
 * The arguments wait in one shared slot, _sceneArgs, until the new controller's start routine
 * takes them.
 */
#include "scenes/CSceneManager.h"

#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/scene/Scene.h"
#include "scenes/CRoot.h"

namespace CUtility::Scene {

void CSceneManager::init() {
    // A black cover above every scene camera, on while a scene loads.
    _clearCamera = gameObject().AddConfigured<engine::Camera>([](engine::Camera& camera) {
        camera.clearFlags = engine::CameraClearFlags::SolidColor;
        camera.backgroundColor = engine::Color::black();
        // An empty mask draws no objects, so the camera contributes only its black clear.
        camera.cullingMask = 0;
        camera.orthographic = true;
        camera.orthographicSize = 5;
        camera.nearClipPlane = -5;
        camera.farClipPlane = 5;
        camera.depth = 80;
        camera.renderingPath = engine::RenderingPath::Forward;
        camera.useOcclusionCulling = false;
        camera.allowHDR = false;
        camera.allowMSAA = false;
        camera.allowDynamicResolution = false;
    });
    _clearCamera->set_enabled(false);
}

std::shared_ptr<CSceneArgsBase> CSceneManager::Arguments() {
    // The exchange empties the slot as it reads, so a second call returns null until another load
    // fills it.
    return std::exchange(Instance()->_sceneArgs, nullptr);
}

void CSceneManager::LoadSceneAsync(std::string_view targetSceneName, engine::LoadSceneMode mode,
                                   std::shared_ptr<CSceneArgsBase> args, Callback callback) {
    CSceneManager* self = Instance();
    // A warning only: the load goes on, and the controller will find null arguments.
    if (!args) Debug::LogWarningFormat("{0} : args is null", kTypeName);
    // Stored before the routine starts, so they are in place when the new controller's Start runs.
    // There is one slot: another load requested before they are taken replaces them.
    self->_sceneArgs = std::move(args);
    // The name is copied into a string because the routine outlives this call, while the caller's
    // view may not.
    self->StartCoroutine(
        self->loadAsyncRoutine(std::string(targetSceneName), mode, std::move(callback)));
}

void CSceneManager::LoadScene(std::string_view targetSceneName, engine::LoadSceneMode mode,
                              std::shared_ptr<CSceneArgsBase> args) {
    CSceneManager* self = Instance();
    self->_sceneArgs = std::move(args);
    self->StartCoroutine(self->loadRoutine(std::string(targetSceneName), mode));
}

void CSceneManager::UnloadSceneAsync(std::string_view sceneName, Callback callback) {
    CSceneManager* self = Instance();
    // Callers pass the short name. With a header of "A.", "B" becomes "A.B", the same form the
    // load routines build.
    self->StartCoroutine(
        self->unloadRoutine(CRoot::sceneHeader() + std::string(sceneName), std::move(callback)));
}

CSceneBase* CSceneManager::attachController(const std::string& fullName) {
    const engine::TypeRegistry::Entry* entry = engine::TypeRegistry::Find(fullName);
    if (!entry) {
        Debug::LogErrorFormat("{0} : 존재하지 않는 타입 ({1})", kTypeName, fullName);
        return nullptr;
    }
    engine::Scene* scene = engine::SceneManager::GetSceneByName(fullName);
    engine::GameObject* root = nullptr;
    if (scene) {
        for (engine::GameObject* candidate : scene->GetRootGameObjects()) {
            // An object already marked for destruction is passed over, since a controller put on
            // it would go away with it.
            if (candidate->name() == "SceneRoot" && !candidate->destroyRequested()) {
                root = candidate;
                break;
            }
        }
    }
    if (!root) root = engine::GameObject::CreateIn("SceneRoot", scene);
    // A scene may arrive with its controller already built and wired; that one is used, and no
    // second is added. The match is on the exact type, so a derived controller does not count.
    if (auto* existing = dynamic_cast<CSceneBase*>(root->GetComponentExact(entry->type)))
        return existing;
    auto made = entry->factory();
    // The cast comes before the move: it rejects a registered type that is no scene controller,
    // and the raw pointer stays usable once the root owns the component.
    auto* controller = dynamic_cast<CSceneBase*>(made.get());
    if (!controller) {
        Debug::LogErrorFormat("{0} : 존재하지 않는 타입 ({1})", kTypeName, fullName);
        return nullptr;
    }
    root->AddComponent(std::move(made));
    return controller;
}

engine::Routine CSceneManager::loadAsyncRoutine(std::string target, engine::LoadSceneMode mode,
                                                Callback callback) {
    _clearCamera->set_enabled(true);
    const std::string header = CRoot::sceneHeader();
    // The name being left is used only in the log lines.
    const std::string fromName = header + _curSceneName;
    const std::string fullName = header + target;
    auto operation = engine::SceneManager::LoadSceneAsync(fullName, mode);
    if (!operation) {
        Debug::LogErrorFormat("{0} : Scene 이동 실패 ({1} -> {2})", kTypeName, fromName, fullName);
        co_return;
    }
    while (!operation->isDone()) {
        co_yield CachedYield::WaitForEndOfFrame();
        Debug::LogFormat("{0} : Load scene ({1} -> {2}) ({3:0.0}%)", kTypeName, fromName, fullName,
                         operation->progress() * 100.0f);
    }
    engine::Ref<CSceneBase> controller = attachController(fullName);
    if (!controller) co_return;
    // isLoaded() turns true when the controller's init() routine has ended, so the black cover
    // stays up through the scene's own preparation as well as the engine's load.
    while (controller && !controller->isLoaded())
        co_yield CachedYield::WaitForEndOfFrame();
    if (!controller) co_return;  // the scene went away before it started
    _clearCamera->set_enabled(false);
    // The current scene changes only now, so curSceneName() and curScene() still give the previous
    // one while the load runs.
    _curSceneName = target;
    _curScene = controller;
    // The callback runs before Play is started, so the scene's sequence has not begun at this
    // point.
    if (callback) callback(true);
    _sceneArgs = nullptr;
    StartCoroutine(CSceneBase::Play(controller));
}

engine::Routine CSceneManager::loadRoutine(std::string target, engine::LoadSceneMode mode) {
    _clearCamera->set_enabled(true);
    const std::string header = CRoot::sceneHeader();
    const std::string fromName = header + _curSceneName;
    const std::string fullName = header + target;
    Debug::LogFormat("{0} : Load scene ({1} -> {2})", kTypeName, fromName, fullName);
    // This load reports failure by throwing, where the asynchronous one returns an empty
    // operation.
    try {
        engine::SceneManager::LoadScene(fullName, mode);
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("{0} : Scene 이동 실패 ({1} -> {2}) ({3})", kTypeName, fromName,
                              fullName, e.what());
        co_return;
    }
    // The one-step load completes at the start of the next frame.
    co_yield nullptr;
    co_yield CachedYield::WaitForEndOfFrame();
    // Unlike the asynchronous path, the cover goes before the controller is attached and nothing
    // here waits for its init(); Play does that wait itself, up to its time limit.
    _clearCamera->set_enabled(false);
    engine::Ref<CSceneBase> controller = attachController(fullName);
    if (!controller) co_return;
    _curSceneName = target;
    _curScene = controller;
    StartCoroutine(CSceneBase::Play(controller));
}

engine::Routine CSceneManager::unloadRoutine(std::string fullName, Callback callback) {
    Debug::LogFormat("{0} : Unload scene ({1})", kTypeName, fullName);
    auto operation = engine::SceneManager::UnloadSceneAsync(fullName);
    if (!operation) {
        // No loaded scene of that name: nothing was unloaded, which is no success.
        Debug::LogErrorFormat("{0} : Unload scene failed ({1})", kTypeName, fullName);
        if (callback) callback(false);
        co_return;
    }
    while (!operation->isDone())
        co_yield nullptr;
    // Success is reported only after the engine has finished unloading.
    if (callback) callback(true);
}

}  // namespace CUtility::Scene
