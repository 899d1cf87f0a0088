#pragma once
// A behaviour attached to a GameObject. The engine calls its hooks:
//   Awake        once, when the component first exists on an active object
//   OnEnable     each time it becomes enabled and active in the hierarchy
//   Start        once, before its first Update
//   Update, LateUpdate   every frame while enabled and active
//   OnDisable    each time it stops being enabled and active
//   OnDestroy    once, when destroyed (only if Awake ran)
//   OnApplicationPause(bool), OnApplicationQuit, OnTransformParentChanged
// Routines started on a component stop when its object is destroyed or deactivated.
//
// The frame loop calls Update and LateUpdate only on the classes that override them: the base
// ones, reached once by a class without its own, take the component out of that hook's pass.
// An override therefore never calls Component::Update or Component::LateUpdate (they are
// empty anyway).

#include <string_view>

#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void set_enabled(bool enabled);
    bool isActiveAndEnabled() const { return _activeAndEnabled; }

    // The dotted type name that log lines print; classes that log override it.
    virtual std::string_view fullTypeName() const { return "engine.Component"; }

    // Runs the routine at once up to its first wait; then the scheduler resumes it.
    // On an inactive object nothing starts and the handle is empty.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnTransformParentChanged() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    // Enabled, attached and its object active in the hierarchy: read by every pass of the
    // frame, so kept up to date when any of the three changes instead of looked up.
    bool _activeAndEnabled = false;
    void refreshActiveAndEnabled();
    // Places in the world's passes (World::HookList), or npos when not in one.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t _registryIndex = npos;
    std::size_t _startIndex = npos;
    std::size_t _updateIndex = npos;
    std::size_t _lateUpdateIndex = npos;
};

}  // namespace engine
