/*
 * Builds, searches and rearranges the tree of objects. A node sits in one owning list, its
 * parent's children or its scene's roots, and moves go by unique_ptr, so raw pointers to it stay
 * valid; nodes made at the root during tear-down are handed to the World instead. Whether a node
 * is active in the hierarchy is cached and recomputed downwards by SetActive and SetParent.
 * Changes are reported to the World, whose hooks may alter the tree before the call returns.
 */
#include "platform/object/GameObject.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "platform/object/ScratchLists.h"
#include "platform/object/World.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {
// The first object gets 1. Atomic, so objects built on different threads still get different
// numbers.
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object(std::string name)
    : _name(std::move(name)),
      _instanceId(g_nextInstanceId++),
      _control(std::make_shared<ObjectControl>()) {}

Object::~Object() {
    // The control block is shared, so holders can still read this flag once the object's memory is
    // gone. This base destructor runs after ~GameObject has finished.
    _control->alive = false;
}

GameObject::GameObject(std::string name, bool rect) : Object(std::move(name)) {
    if (rect)
        _transform = std::make_unique<RectTransform>(*this);
    else
        _transform = std::make_unique<Transform>(*this);
}

// Members are destroyed in reverse order of declaration, which would take _transform first; hence
// the explicit clears.
GameObject::~GameObject() {
    // Children and components go before the transform they refer to.
    _children.clear();
    _components.clear();
}

// Takes ownership of a newly built object and puts it in its owning list; the returned pointer
// does not own it.
GameObject* GameObject::attach(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject* raw = object.get();
    World& world = World::Get();
    // Made while the world is torn down: it never wakes, and goes with its parent or, at the
    // root, joins no scene and goes at the end of the tear-down.
    raw->_stray = world.quitting();
    if (parent) {
        raw->_parent = parent;
        raw->setSceneRecursive(parent->_scene);
        parent->_children.push_back(std::move(object));
    } else if (raw->_stray) {
        world.AdoptStray(std::move(object));
    } else {
        // A root object needs a scene to own it, so the first one made without any active scene
        // creates one and makes it active.
        Scene* scene = world.activeScene();
        if (!scene) {
            scene = &world.CreateScene("Untitled");
            world.SetActiveScene(scene);
        }
        raw->_scene = scene;
        scene->_roots.push_back(std::move(object));
    }
    // Set directly instead of through refreshActiveInHierarchy: the object has no components or
    // children yet, so there is nobody to notify. Under an inactive parent it starts inactive
    // although its own flag is true.
    raw->_activeInHierarchy =
        raw->_activeSelf && !raw->_stray && (!parent || parent->activeInHierarchy());
    return raw;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return attach(std::unique_ptr<GameObject>(new GameObject(std::move(name), false)), parent);
}

GameObject* GameObject::CreateUI(std::string name, GameObject* parent) {
    return attach(std::unique_ptr<GameObject>(new GameObject(std::move(name), true)), parent);
}

GameObject* GameObject::CreateIn(std::string name, Scene* scene) {
    World& world = World::Get();
    Scene* active = world.activeScene();
    // Create puts roots into the active scene, so the given scene takes that role for this one
    // call and the previous one is put back afterwards.
    if (scene) world.SetActiveScene(scene);
    GameObject* created = Create(std::move(name));
    if (scene) world.SetActiveScene(active);
    return created;
}

// Depth first, a parent before its children. An inactive or doomed object hides its whole subtree,
// so the search does not descend into it.
template <class Match>
static GameObject* FindActive(GameObject& object, const Match& match) {
    if (!object.activeInHierarchy() || object.destroyRequested()) return nullptr;
    if (match(object)) return &object;
    for (const auto& child : object.children()) {
        if (GameObject* found = FindActive(*child, match)) return found;
    }
    return nullptr;
}

template <class Match>
static GameObject* FindInScenes(const Match& match) {
    World& world = World::Get();
    for (const auto& scene : world.scenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (GameObject* found = FindActive(*root, match)) return found;
        }
    }
    // Searched last: when a loaded scene and the persistent one both hold a match, the loaded
    // scene's wins.
    for (GameObject* root : world.persistentScene().GetRootGameObjects()) {
        if (GameObject* found = FindActive(*root, match)) return found;
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    return FindInScenes([name](const GameObject& o) { return o.name() == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindInScenes([tag](const GameObject& o) { return o.CompareTag(tag); });
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only roots are listed in a scene, so a child takes its whole tree along.
    while (object->_parent)
        object = object->_parent;
    World& world = World::Get();
    Scene& persistent = world.persistentScene();
    Scene* from = object->_scene;
    if (from == &persistent || !from) return;
    auto it = std::find_if(from->_roots.begin(), from->_roots.end(),
                           [object](const auto& p) { return p.get() == object; });
    if (it == from->_roots.end()) return;
    // Ownership has to leave the list before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->_roots.erase(it);
    owned->setSceneRecursive(&persistent);
    persistent._roots.push_back(std::move(owned));
}

bool GameObject::isPersistent() const {
    return _scene && _scene == &World::Get().persistentScene();
}

void GameObject::setSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children)
        child->setSceneRecursive(scene);
}

RectTransform& GameObject::EnsureRectTransform() {
    if (RectTransform* r = _transform->asRect()) return *r;
    auto rect = std::make_unique<RectTransform>(*this);
    rect->setLocalRotation(_transform->localRotation());
    rect->setLocalScale(_transform->localScale());
    const Vector3 p = _transform->localPosition();
    // Destroys the old transform, so its local values are read before this, and references
    // obtained earlier from transform() are no longer valid.
    _transform = std::move(rect);
    _transform->setLocalPosition(p);
    return *_transform->asRect();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set first because the refresh reads it. For an enabled component on an active
    // object, the World therefore gets OnActiveAndEnabledChanged before OnComponentAdded. By the
    // latter call the component is in the list, so GetComponent can find it.
    raw->_gameObject = this;
    raw->refreshActiveAndEnabled();
    _components.push_back(std::move(component));
    World::Get().OnComponentAdded(*raw);
    return raw;
}

// Compares dynamic types, so an instance of a derived class does not match, unlike in
// GetComponent, which uses dynamic_cast.
Component* GameObject::GetComponentExact(std::type_index type) const {
    for (const auto& c : _components) {
        const Component& component = *c;
        if (std::type_index(typeid(component)) == type && !component.destroyRequested())
            return c.get();
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const bool now = _activeSelf && !_stray && (!_parent || _parent->_activeInHierarchy);
    // Descendants depend on this object only through the cached value, so when it stays the same
    // the walk can stop. Example: SetActive(true) under an inactive parent sets the own flag, but
    // the result is still false and no hook runs.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    for (const auto& c : _components)
        c->refreshActiveAndEnabled();
    World& world = World::Get();
    // The World's hooks may destroy this object. The handle tells whether members may still be
    // touched after the call, here and after each child below.
    const Ref<GameObject> self(this);
    if (now)
        world.OnBecameActive(*this);
    else
        world.OnBecameInactive(*this);
    if (!self || _children.empty()) return;
    // Hooks may move, destroy or add children: walk the children there were, by handle, and
    // skip those that left. Children added meanwhile took this state when they were attached.
    static ScratchLists<Ref<GameObject>> lists;
    // Each level of the recursion takes its own lease, because the outer level is still walking
    // its list while a child refreshes.
    const ScratchLists<Ref<GameObject>>::Lease lease(lists);
    std::vector<Ref<GameObject>>& children = lease.list();
    for (const auto& child : _children)
        children.emplace_back(child.get());
    for (const Ref<GameObject>& child : children) {
        if (child && child->_parent == this) child->refreshActiveInHierarchy();
        if (!self) return;
    }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
    // Read before the move, since these values depend on the old parent.
    const Vector3 world = _transform->position();
    const Quaternion worldRotation = _transform->rotation();
    const Vector3 worldScale = _transform->lossyScale();
    World& w = World::Get();
    std::unique_ptr<GameObject> owned;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(),
                               [this](const auto& p) { return p.get() == this; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (_parent)
        take(_parent->_children);
    else if (_scene)
        take(_scene->_roots);
    // An object that no list holds, such as a root made during tear-down, stays as it is; nothing
    // has been changed up to here.
    if (!owned) return;
    _parent = newParent;
    if (newParent) {
        setSceneRecursive(newParent->_scene);
        newParent->_children.push_back(std::move(owned));
    } else {
        // A detached child becomes a root of the scene it was already in; the active scene serves
        // only objects without one.
        Scene* scene = _scene ? _scene : w.activeScene();
        setSceneRecursive(scene);
        scene->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // Position, rotation and (as far as a scale per axis can express it) size stay as the
        // player saw them; an axis the new parent flattens to 0 keeps its local scale.
        _transform->setRotation(worldRotation);
        const Vector3 parentScale =
            newParent ? newParent->transform().lossyScale() : Vector3::one();
        const Vector3 local = _transform->localScale();
        // Example: world scale 2 under a parent of scale 4 gives local 0.5, and 4 * 0.5 is 2
        // again. At the scene root the parent scale counts as 1.
        auto keep = [](float world, float parent, float own) {
            return parent == 0 ? own : world / parent;
        };
        _transform->setLocalScale({keep(worldScale.x, parentScale.x, local.x),
                                   keep(worldScale.y, parentScale.y, local.y),
                                   keep(worldScale.z, parentScale.z, local.z)});
        _transform->setPosition(world);
    }
    // Comes after the relinking and the transform, so hooks set off by a changed active state see
    // the object in its new place.
    refreshActiveInHierarchy();
    w.OnParentChanged(*this);
}

// Takes the first child matching each name and does not go back: with two children "a" of which
// only the second has a "b", "a/b" gives nullptr. An empty path returns the object itself, and
// "a/" gives the same as "a".
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->name() == name && !child->destroyRequested()) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::path() const {
    return _parent ? _parent->path() + "/" + name() : name();
}

// Starts at the parent, so an object does not count as its own child; SetParent tests that case
// separately.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = _parent; o; o = o->_parent) {
        if (o == ancestor) return true;
    }
    return false;
}

// A root is counted among its scene's roots, so an object without a parent must belong to a scene.
std::size_t GameObject::siblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    const std::size_t from = siblingIndex();
    // The index is the final place, counted after the object has been taken out. Example: in A B C
    // D, moving A to 2 leaves B C D, then inserts to give B C A D. Larger values mean the last
    // place.
    if (index >= list.size()) index = list.size() - 1;
    if (from == index) return;
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void GameObject::SetAsLastSibling() {
    // The largest size_t, which SetSiblingIndex cuts down to the last index.
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

}  // namespace engine
