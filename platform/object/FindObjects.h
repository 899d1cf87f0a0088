#pragma once
// Components of a type anywhere in the loaded scenes, the persistent one included, in the
// order they were added:
//
//   for (auto* overrider : engine::FindObjectsOfType<CameraPropertyOverrider>()) ...
//
// Components on objects that are inactive in the hierarchy are skipped unless includeInactive;
// disabled components on active objects count (their object is active). Components and objects
// waiting for deferred destruction are skipped. Linear in the number of components: for
// set-up and occasional updates, not for every frame.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace engine {

namespace detail {
inline bool Findable(const Component& c, bool includeInactive) {
    if (c.destroyRequested() || !c.control()->alive) return false;
    const GameObject& object = c.gameObject();
    if (object.destroyRequested()) return false;
    return includeInactive || object.activeInHierarchy();
}
}  // namespace detail

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Component* c : World::Get().components()) {
        if (!c || !detail::Findable(*c, includeInactive)) continue;
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

// The first such component, or nullptr. Allocates nothing.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : World::Get().components()) {
        if (!c || !detail::Findable(*c, includeInactive)) continue;
        if (T* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

}  // namespace engine
