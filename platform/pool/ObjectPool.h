#pragma once
// Hands out instances of one object template and takes them back, so objects that come and
// go all the time (customers, floating texts) are reused instead of rebuilt.
//
// A returned instance is deactivated (its routines stop), its tweens are killed, and it waits
// under an inactive holder object in the active scene. Handed out again it gets the transform
// the template gave it (scale, rotation, layout rectangle) and the placement asked for, is
// activated (OnEnable) and then hears OnSpawned. Instances destroyed meanwhile (their scene
// unloaded) are simply forgotten.

#include <memory>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"
#include "platform/resources/ObjectTemplate.h"

namespace engine {

class ObjectPool {
public:
    explicit ObjectPool(std::shared_ptr<const ObjectTemplate> objectTemplate);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An instance under parent (nullptr: the active scene's root) at the template's own
    // placement, or at a world position and rotation. nullptr when the template makes nothing.
    GameObject* Spawn(GameObject* parent = nullptr);
    GameObject* Spawn(Vector3 position, Quaternion rotation, GameObject* parent = nullptr);
    // False (with a warning) for an object that is not out of this pool.
    bool Despawn(GameObject* instance);
    // Makes instances ahead of need, so the first spawns cost nothing.
    void Prewarm(int count);
    // Destroys the waiting instances; those handed out stay with their holders.
    void Clear();

    bool IsSpawned(const GameObject* instance) const;
    // Back in this pool, waiting to be handed out again.
    bool IsWaiting(const GameObject* instance) const;
    int countActive() const;
    int countInactive() const;
    const ObjectTemplate& objectTemplate() const { return *_template; }

private:
    struct FreshTransform {
        Vector3 localScale = Vector3::one();
        Quaternion localRotation{};
        bool rect = false;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vector3 localPosition;
    };

    GameObject* makeInstance();
    GameObject* take(GameObject* parent);
    GameObject* holder();
    void restore(GameObject& instance) const;
    void compact();

    std::shared_ptr<const ObjectTemplate> _template;
    std::vector<Ref<GameObject>> _active;
    std::vector<Ref<GameObject>> _inactive;
    FreshTransform _fresh;
    bool _haveFresh = false;
    Ref<GameObject> _holder;
};

}  // namespace engine
