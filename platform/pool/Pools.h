#pragma once
// The pools of the game, one per object template, found by template.
//
//   GameObject* customer = engine::Pools::Spawn(customerTemplate, rootPosition, {});
//   ...
//   engine::Pools::Despawn(customer);

#include <memory>

#include "platform/math/Vector.h"
#include "platform/pool/ObjectPool.h"

namespace engine {

class Pools {
public:
    static ObjectPool& For(const std::shared_ptr<const ObjectTemplate>& objectTemplate);
    static GameObject* Spawn(const std::shared_ptr<const ObjectTemplate>& objectTemplate,
                             Vector3 position, Quaternion rotation, GameObject* parent = nullptr);
    // Back to the pool it came from. One already back is left waiting there (false, with a
    // warning); an object that came from no pool is destroyed instead (with a warning), so it
    // does not linger.
    static bool Despawn(GameObject* instance);
    static ObjectPool* PoolOf(const GameObject* instance);
    // Forgets every pool and destroys their waiting instances.
    static void Clear();
};

}  // namespace engine
