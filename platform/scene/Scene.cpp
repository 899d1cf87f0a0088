/*
 * Builds a scene and lists its root objects as plain pointers that the scene still owns.
 */
#include "platform/scene/Scene.h"

#include "platform/object/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}
// Defined where GameObject is complete, as deleting the roots requires.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (const auto& r : _roots)
        out.push_back(r.get());
    return out;
}

}  // namespace engine
