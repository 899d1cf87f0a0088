/*
 * Keeps a component's cached active state in step with its own flag and its object's, and reports
 * changes to the World, which runs the passes. Routines go to the World's scheduler with this
 * component as their owner.
 */
#include "platform/object/Component.h"

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

void Component::Update() {
    World::Get().OnBaseHookReached(*this, &Component::_updateIndex);
}

void Component::LateUpdate() {
    World::Get().OnBaseHookReached(*this, &Component::_lateUpdateIndex);
}

Transform& Component::transform() const {
    return _gameObject->transform();
}

void Component::set_enabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    refreshActiveAndEnabled();
    if (_gameObject) World::Get().OnEnabledChanged(*this);
}

void Component::refreshActiveAndEnabled() {
    const bool now = _enabled && _gameObject && _gameObject->activeInHierarchy();
    // An unchanged result ends here: disabling a component whose object is already inactive sends
    // no second notice. The new value is stored before the World hears of it.
    if (now == _activeAndEnabled) return;
    _activeAndEnabled = now;
    World::Get().OnActiveAndEnabledChanged(*this);
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!_gameObject || !_gameObject->activeInHierarchy() || !control()->alive) {
        Log::Warning(std::string(fullTypeName()) + " : routine not started, the object '" +
                     (_gameObject ? _gameObject->name() : std::string()) + "' is inactive");
        return {};
    }
    return World::Get().scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& coroutine) {
    // Empty handles and routines owned by another component are ignored.
    if (coroutine.task() && coroutine.task()->owner == this)
        World::Get().scheduler().Stop(coroutine.task());
}

void Component::StopAllCoroutines() {
    World::Get().scheduler().StopAll(*this);
}

}  // namespace engine
