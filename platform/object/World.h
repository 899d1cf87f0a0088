#pragma once
// The objects of the running game: scenes, the registry of components whose hooks the frame
// loop calls, the routine scheduler, and the objects waiting for deferred destruction.
// Internal to the engine; game code uses GameObject, Component and SceneManager.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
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
    void OnActiveAndEnabledChanged(Component& component);
    void RequestDestroy(Object& object);
    void DestroyNow(Object& object);
    // The class of the component has no hook of its own for the pass whose place `index` is
    // (Component::Update, LateUpdate): it leaves that pass.
    void OnBaseHookReached(Component& component, std::size_t Component::*index);

    Scheduler& scheduler() { return _scheduler; }
    // Every component, in the order added; removed ones read nullptr until the end of the frame.
    const std::vector<Component*>& components() const { return _components.items; }

    // Destroys everything, without quit hooks; the world is empty and usable afterwards.
    // Meanwhile the world is quitting: objects made by destruction hooks join no scene and
    // never wake (GameObject::attach hands them to AdoptStray), and they go at its end.
    void Reset();
    bool quitting() const { return _quitting; }
    void AdoptStray(std::unique_ptr<GameObject> object);

private:
    // The components of one pass of the frame, in the order they were added; each knows its
    // place through `index`. One that leaves leaves a hole (nullptr), closed at the end of the
    // frame, so a pass in progress never skips or repeats one.
    struct HookList {
        explicit HookList(std::size_t Component::*place) : index(place) {}
        void Add(Component& c);
        void Remove(Component& c);
        void Compact();
        void Clear();
        // The first place from `from` on whose component can run, or the end.
        std::size_t NextLive(std::size_t from) const;
        std::size_t Component::*index;
        std::vector<Component*> items;
        // Beside each item, its isActiveAndEnabled (0 for a hole): a pass reads these in a row
        // and touches only the components that can run, most of a pool being inactive.
        std::vector<unsigned char> live;
        bool holes = false;
    };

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
    HookList _components{&Component::_registryIndex};  // every component
    HookList _unstarted{&Component::_startIndex};       // Start not run yet
    HookList _updaters{&Component::_updateIndex};        // classes with an Update
    HookList _lateUpdaters{&Component::_lateUpdateIndex};
    std::vector<Ref<Object>> _pendingDestroy;
    std::vector<std::unique_ptr<GameObject>> _strays;
    bool _quitting = false;
    bool _destroyingBatch = false;  // in ProcessDestroyed: dead roots are detached at its end
    // A component may have become ready to start (added, woken, activated or enabled) since
    // the last pass of RunStarts; until then the components left waiting stay as they were.
    bool _startsDue = true;
    bool _deadRootsListed = false;
    Scheduler _scheduler;
};

}  // namespace engine
