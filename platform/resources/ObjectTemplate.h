#pragma once
// A template of scene objects registered in code under a resource path (what a prefab file
// would be): loading it gives this asset, and each Instantiate builds a fresh object tree.

#include <functional>
#include <string>

#include "platform/object/Object.h"

namespace engine {

class GameObject;

class ObjectTemplate final : public Object {
public:
    // Builds one instance under parent (nullptr: at the root of the active scene).
    using Factory = std::function<GameObject*(GameObject* parent)>;

    ObjectTemplate(std::string name, Factory factory)
        : Object(std::move(name)), _factory(std::move(factory)) {}

    // nullptr when the factory makes nothing.
    GameObject* Instantiate(GameObject* parent = nullptr) const {
        return _factory ? _factory(parent) : nullptr;
    }

private:
    Factory _factory;
};

}  // namespace engine
