#pragma once
// A named node of a scene: children, components, a transform, an own active flag.
// Active in hierarchy = its own flag and every ancestor's. A scene owns its root objects;
// an object owns its children and components.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // A new active object under parent, or at the root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // The same with a layout rectangle for its transform (user-interface objects).
    static GameObject* CreateUI(std::string name, GameObject* parent = nullptr);
    // A new active root object of the given scene (the active scene when nullptr).
    static GameObject* CreateIn(std::string name, Scene* scene);
    // The first active object of that name in the loaded scenes, or nullptr.
    static GameObject* Find(std::string_view name);
    // Moves a root object (or the root of its tree) into the scene that survives scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    // Hierarchy.
    GameObject* parent() const { return _parent; }
    std::size_t childCount() const { return _children.size(); }
    GameObject* GetChild(std::size_t index) const { return _children[index].get(); }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false (then the
    // local values stay). nullptr: to the scene root.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // A descendant by a path of names "a/b/c", inactive ones included.
    GameObject* FindChild(std::string_view path) const;
    std::string path() const;  // "root/child/this"
    bool IsChildOf(const GameObject* ancestor) const;
    std::size_t siblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();

    // Activation.
    void SetActive(bool active);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }

    Scene* scene() const { return _scene; }
    bool isPersistent() const;
    int layer = 0;
    // A label for finding objects by role ("MainCamera" marks the main camera).
    std::string tag{kUntagged};
    bool CompareTag(std::string_view t) const { return tag == t; }
    // The first active object with that tag in the loaded scenes, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    static constexpr std::string_view kUntagged = "Untagged";

    Transform& transform() const { return *_transform; }
    RectTransform* rectTransform() const { return _transform->asRect(); }
    RectTransform& EnsureRectTransform();

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    // Makes the component, lets configure set its fields (the values a scene editor would
    // hold), then attaches it, so its Awake already sees them.
    template <class T, class F>
    T* AddConfigured(F&& configure) {
        auto component = std::make_unique<T>();
        configure(*component);
        return static_cast<T*>(AddComponent(std::move(component)));
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        // Straight into `out`: a caller that reuses its list allocates nothing.
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        }
        for (const auto& child : _children)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // The component whose dynamic type is exactly `type`.
    Component* GetComponentExact(std::type_index type) const;
    std::size_t componentCount() const { return _components.size(); }
    // The i-th component (0 <= i < componentCount()), a destroyed one included until it goes.
    Component* componentAt(std::size_t i) const { return _components[i].get(); }

private:
    friend class World;
    friend class Scene;
    GameObject(std::string name, bool rect);
    static GameObject* attach(std::unique_ptr<GameObject> object, GameObject* parent);

    void refreshActiveInHierarchy();
    void setSceneRecursive(Scene* scene);

    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::unique_ptr<Transform> _transform;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _stray = false;  // made while the world was torn down: never active
};

}  // namespace engine
