/*
 * Moves instances between two lists of Refs, those handed out and those waiting, and builds new
 * ones from the template only when none waits. Spawning goes through take(): reuse or build, set
 * the parent, restore the recorded transform, list as active; the Spawn overloads then place,
 * activate and run the hooks. Despawn runs the other way and parks the object under the holder.
 * The changing operations first call compact(), so their lists hold live objects only, while the
 * const queries skip dead entries themselves.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"
#include "platform/object/ScratchLists.h"
#include "platform/pool/Poolable.h"
#include "platform/tween/Tweens.h"

namespace engine {

namespace {

constexpr std::string_view kTypeName = "engine.ObjectPool";

// A hook that throws is logged and the loop goes on, so the other hooks still run and Spawn and
// Despawn always reach their remaining steps.
template <class F>
void ForEachPoolable(GameObject& root, F&& f) {
    static ScratchLists<Component*> lists;  // a pool hook may spawn or despawn
    const ScratchLists<Component*>::Lease lease(lists);
    std::vector<Component*>& components = lease.list();
    root.GetComponentsInChildren<Component>(components);
    for (Component* c : components) {
        if (auto* p = dynamic_cast<IPoolable*>(c)) {
            try {
                f(*p);
            } catch (const std::exception& e) {
                Log::Error(std::string(kTypeName) + " : a pool hook of '" + root.name() +
                           "' failed: " + e.what());
            } catch (...) {
                Log::Error(std::string(kTypeName) + " : a pool hook of '" + root.name() +
                           "' failed: unknown exception");
            }
        }
    }
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const Ref<GameObject>& r) { return r.get() == object; });
}

}  // namespace

ObjectPool::ObjectPool(std::shared_ptr<const ObjectTemplate> objectTemplate)
    : _template(std::move(objectTemplate)) {}

ObjectPool::~ObjectPool() = default;

// Made on first need, and made again if the old holder was destroyed or is about to be.
GameObject* ObjectPool::holder() {
    if (GameObject* h = _holder.get(); h && !h->destroyRequested()) return h;
    GameObject* h =
        GameObject::Create("Pool(" + (_template ? _template->name() : std::string()) + ")");
    h->SetActive(false);
    _holder = h;
    return h;
}

// An object marked for destruction still exists for a while, so testing the Ref alone would let it
// be handed out again.
void ObjectPool::compact() {
    auto dead = [](const Ref<GameObject>& r) { return !r || r->destroyRequested(); };
    std::erase_if(_active, dead);
    std::erase_if(_inactive, dead);
}

// Undoes what the last user did to the root's scale, rotation and placement. Children are not
// touched; a component that changes them resets them in its own hooks.
void ObjectPool::restore(GameObject& instance) const {
    if (!_haveFresh) return;
    Transform& t = instance.transform();
    t.setLocalScale(_fresh.localScale);
    t.setLocalRotation(_fresh.localRotation);
    if (RectTransform* r = t.asRect(); r && _fresh.rect) {
        r->setAnchorMin(_fresh.anchorMin);
        r->setAnchorMax(_fresh.anchorMax);
        r->setPivot(_fresh.pivot);
        r->setSizeDelta(_fresh.sizeDelta);
        r->setAnchoredPosition(_fresh.anchoredPosition);
    } else {
        t.setLocalPosition(_fresh.localPosition);
    }
}

GameObject* ObjectPool::makeInstance() {
    if (!_template) return nullptr;
    // Built under the inactive holder, so that its hooks run only once it is placed.
    GameObject* instance = _template->Instantiate(holder());
    if (!instance) return nullptr;
    instance->SetActive(false);  // activated by Spawn once placed, as a reused one is
    // Recorded once, from the first instance, before a caller could move it; every later spawn
    // starts from these values.
    if (!_haveFresh) {
        Transform& t = instance->transform();
        _fresh.localScale = t.localScale();
        _fresh.localRotation = t.localRotation();
        if (RectTransform* r = t.asRect()) {
            _fresh.rect = true;
            _fresh.anchorMin = r->anchorMin();
            _fresh.anchorMax = r->anchorMax();
            _fresh.pivot = r->pivot();
            _fresh.sizeDelta = r->sizeDelta();
            _fresh.anchoredPosition = r->anchoredPosition();
        } else {
            _fresh.localPosition = t.localPosition();
        }
        _haveFresh = true;
    }
    return instance;
}

GameObject* ObjectPool::take(GameObject* parent) {
    compact();
    GameObject* instance = nullptr;
    if (!_inactive.empty()) {
        // The last one returned goes out first. compact() has just run, so the Ref is not empty.
        instance = _inactive.back().get();
        _inactive.pop_back();
    } else {
        instance = makeInstance();
        if (!instance) return nullptr;
    }
    // Parent first: the values restore() writes are local to it.
    instance->SetParent(parent, false);
    restore(*instance);
    // Listed before the hooks run, so that a hook which despawns its own object finds it here.
    _active.emplace_back(instance);
    return instance;
}

GameObject* ObjectPool::Spawn(GameObject* parent) {
    GameObject* instance = take(parent);
    if (!instance) return nullptr;
    instance->SetActive(true);
    ForEachPoolable(*instance, [](IPoolable& p) { p.OnSpawned(); });
    return instance;
}

GameObject* ObjectPool::Spawn(Vector3 position, Quaternion rotation, GameObject* parent) {
    GameObject* instance = take(parent);
    if (!instance) return nullptr;
    instance->transform().setPosition(position);
    Transform* up = instance->transform().parent();
    // World rotation into the parent's space: under a parent turned by 90 degrees, a wanted 30
    // becomes a local -60.
    instance->transform().setLocalRotation(up ? up->rotation().Inverse() * rotation : rotation);
    instance->SetActive(true);
    ForEachPoolable(*instance, [](IPoolable& p) { p.OnSpawned(); });
    return instance;
}

bool ObjectPool::Despawn(GameObject* instance) {
    compact();
    if (!instance || !Contains(_active, instance)) {
        Log::Warning(std::string(kTypeName) + " : '" +
                     (instance ? instance->name() : std::string("null")) +
                     "' is not out of the pool of '" +
                     (_template ? _template->name() : std::string()) + "'");
        return false;
    }
    // The lists change before the hooks run: a hook that returns the same object again is refused
    // instead of recursing.
    std::erase_if(_active, [instance](const Ref<GameObject>& r) { return r.get() == instance; });
    _inactive.emplace_back(instance);
    ForEachPoolable(*instance, [](IPoolable& p) { p.OnDespawned(); });
    // After the hooks, so tweens they start on the object end as well.
    Tweens::KillInTree(*instance);
    instance->SetActive(false);
    instance->SetParent(holder(), false);
    return true;
}

// The count is a total of waiting instances, not an addition: with 3 waiting, Prewarm(5) makes 2.
// Those handed out do not count.
void ObjectPool::Prewarm(int count) {
    compact();
    while (static_cast<int>(_inactive.size()) < count) {
        GameObject* instance = makeInstance();
        // Without this a template that makes nothing would keep the loop running for ever.
        if (!instance) return;
        _inactive.emplace_back(instance);
    }
}

void ObjectPool::Clear() {
    compact();
    for (auto& r : _inactive)
        Destroy(r.get());
    _inactive.clear();
}

bool ObjectPool::IsSpawned(const GameObject* instance) const {
    // Contains() compares addresses only, so a pointer the list does not know is never followed.
    return instance && Contains(_active, instance) && !instance->destroyRequested();
}

bool ObjectPool::IsWaiting(const GameObject* instance) const {
    return instance && Contains(_inactive, instance) && !instance->destroyRequested();
}

// Being const it cannot compact, so dead entries are passed over in the count.
int ObjectPool::countActive() const {
    return static_cast<int>(
        std::count_if(_active.begin(), _active.end(),
                      [](const Ref<GameObject>& r) { return r && !r->destroyRequested(); }));
}

int ObjectPool::countInactive() const {
    return static_cast<int>(
        std::count_if(_inactive.begin(), _inactive.end(),
                      [](const Ref<GameObject>& r) { return r && !r->destroyRequested(); }));
}

}  // namespace engine
