#pragma once
// The objects of the running game: scenes, the registry of components whose hooks the frame
// loop calls, the routine scheduler, and the objects waiting for deferred destruction.
// Internal to the engine; game code uses GameObject, Component and SceneManager.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Object.h"
#include "platform/routine/Scheduler.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class World {
public:
    static World& Get();

    // Scenes.
    Scene& CreateScene(std::string name);
    Scene* activeScene() const { return _activeScene; }
    void SetActiveScene(Scene* scene) { _activeScene = scene; }
    Scene& persistentScene();
    Scene* FindScene(std::string_view name) const;
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return _scenes; }
    // Destroys every object of the scene at once and forgets the scene.
    void UnloadScene(Scene& scene);

    // Hooks of the frame.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    void ProcessDestroyed();

    // Lifecycle, called by GameObject and Component.
    void OnComponentAdded(Component& component);
    void OnBecameActive(GameObject& object);
    void OnBecameInactive(GameObject& object);
    void OnEnabledChanged(Component& component);
    void OnParentChanged(GameObject& object);
    void RequestDestroy(Object& object);
    void DestroyNow(Object& object);

    Scheduler& scheduler() { return _scheduler; }
    // Every component, in the order added; removed ones read nullptr until the end of the frame.
    const std::vector<Component*>& components() const { return _components; }

    // Destroys everything, without quit hooks; the world is empty and usable afterwards.
    // Meanwhile the world is quitting: objects made by destruction hooks join no scene and
    // never wake (GameObject::attach hands them to AdoptStray), and they go at its end.
    void Reset();
    bool quitting() const { return _quitting; }
    void AdoptStray(std::unique_ptr<GameObject> object);

private:
    World() = default;
    template <class F>
    void invoke(Component& c, const char* hook, F&& f);
    void destroyObjectTree(GameObject& object);
    void destroyComponent(Component& component);
    void unregister(Component& component);
    void sweepDeadRoots();

    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _activeScene = nullptr;
    int _nextSceneHandle = 1;
    std::vector<Component*> _components;  // nullptr where a component was removed
    std::vector<Ref<Object>> _pendingDestroy;
    std::vector<std::unique_ptr<GameObject>> _strays;
    bool _quitting = false;
    bool _destroyingBatch = false;  // in ProcessDestroyed: dead roots are detached at its end
    bool _deadRootsListed = false;
    Scheduler _scheduler;
};

}  // namespace engine
