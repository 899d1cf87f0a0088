#pragma once
// Spawn and despawn hooks of pooled objects. A component that also derives from IPoolable
// hears when its object is handed out by a pool (after it is placed and activated) and when
// it is taken back (before it is deactivated).

namespace engine {

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

}  // namespace engine
