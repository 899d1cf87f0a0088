/*
 * Gives each object template a pool of its own, made on first request and kept in one process-wide
 * map keyed by the template's address. Spawning looks the pool up by template, while despawning
 * knows only the instance and asks the pools in turn which one has it out.
 */
#include "platform/pool/Pools.h"

#include <map>
#include <string>

#include "platform/log/Log.h"

namespace engine {

namespace {

std::map<const ObjectTemplate*, std::unique_ptr<ObjectPool>>& pools() {
    static std::map<const ObjectTemplate*, std::unique_ptr<ObjectPool>> map;
    return map;
}

}  // namespace

ObjectPool& Pools::For(const std::shared_ptr<const ObjectTemplate>& objectTemplate) {
    auto& map = pools();
    auto it = map.find(objectTemplate.get());
    if (it == map.end()) {
        it = map.emplace(objectTemplate.get(), std::make_unique<ObjectPool>(objectTemplate)).first;
    }
    return *it->second;
}

GameObject* Pools::Spawn(const std::shared_ptr<const ObjectTemplate>& objectTemplate,
                         Vector3 position, Quaternion rotation, GameObject* parent) {
    if (!objectTemplate) return nullptr;
    return For(objectTemplate).Spawn(position, rotation, parent);
}

ObjectPool* Pools::PoolOf(const GameObject* instance) {
    for (auto& [key, pool] : pools()) {
        if (pool->IsSpawned(instance)) return pool.get();
    }
    return nullptr;
}

bool Pools::Despawn(GameObject* instance) {
    if (!instance) return false;
    // Spawned instances are looked for first; only when no pool has this one out is it worth
    // telling a waiting instance from a foreign one.
    if (ObjectPool* pool = PoolOf(instance)) return pool->Despawn(instance);
    for (auto& [key, pool] : pools()) {
        if (pool->IsWaiting(instance)) {
            Log::Warning("engine.Pools : '" + instance->name() + "' is back in its pool already");
            return false;
        }
    }
    Log::Warning("engine.Pools : '" + instance->name() + "' came from no pool; destroyed instead");
    Destroy(instance);
    return false;
}

void Pools::Clear() {
    for (auto& [key, pool] : pools())
        pool->Clear();
    // The map owns the pools, so a reference from For or a pointer from PoolOf dangles after this.
    pools().clear();
}

}  // namespace engine
