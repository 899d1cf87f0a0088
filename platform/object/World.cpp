/*
 * Keeps the component lists that the frame passes walk and turns changes of activity, parenthood
 * and lifetime into hook calls on components. A component enters four lists when it is added;
 * RunStarts moves it from awake to started, and the update passes call only started ones. Hooks
 * can re-enter the world at nearly every step, so state flags are set before a hook runs, loops go
 * by index or over a snapshot of handles, and removal leaves holes. Deferred destruction gathers
 * in a pending list that ProcessDestroyed empties, and only then are the holes closed.
 */
#include "platform/object/World.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/ScratchLists.h"
#include "platform/scene/Scene.h"

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

// A hook that throws, whatever it throws, is logged and the frame goes on, as with any
// failure of game code.
template <class F>
void World::invoke(Component& c, const char* hook, F&& f) {
    // Callers set their flag (_awoken, _started, _enabledCalled) before coming here, so a hook
    // that throws counts as having run: a Start that throws is not called again, and Update
    // follows as usual.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Exception,
                   std::string(c.fullTypeName()) + "." + hook + ": " + e.what());
    } catch (...) {
        Log::Write(LogLevel::Exception,
                   std::string(c.fullTypeName()) + "." + hook + ": unknown exception");
    }
}

void World::HookList::Add(Component& c) {
    c.*index = items.size();
    items.push_back(&c);
    live.push_back(c.isActiveAndEnabled());
}

std::size_t World::HookList::NextLive(std::size_t from) const {
    // Marks are 0 or 1; memchr skips the long runs of inactive ones a word at a time.
    if (from >= live.size()) return live.size();
    // With live = {0, 0, 1, 0, 1}, from = 0 gives 2, from = 3 gives 4 and from = 5 gives the size,
    // 5, which ends the caller's loop.
    const void* found = std::memchr(live.data() + from, 1, live.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - live.data())
                 : live.size();
}

// The check that the place really holds this component makes a second removal do nothing. That
// happens in normal use: RunStarts takes a component out of _unstarted, and unregister later
// removes it from all four lists.
void World::HookList::Remove(Component& c) {
    const std::size_t place = c.*index;
    if (place < items.size() && items[place] == &c) {
        items[place] = nullptr;
        live[place] = 0;
        holes = true;
    }
    c.*index = Component::npos;
}

// Moves the kept items down in order and tells each its new place: {A, null, C} becomes {A, C} and
// C's index goes from 2 to 1. Places shift, so this must not run while a pass is walking the list.
void World::HookList::Compact() {
    if (!holes) return;
    holes = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        items[kept] = items[i];
        live[kept] = live[i];
        items[kept]->*index = kept;
        ++kept;
    }
    items.resize(kept);
    live.resize(kept);
}

// At the end of a reset only: what is still listed may already be freed, so it is not touched.
void World::HookList::Clear() {
    items.clear();
    live.clear();
    holes = false;
}

// The marks are copies, so each change of activity or enabling has to arrive here; a mark left at
// 0 would hide the component from NextLive. Lists the component has already left are passed over.
void World::OnActiveAndEnabledChanged(Component& c) {
    for (HookList* list : {&_components, &_unstarted, &_updaters, &_lateUpdaters}) {
        const std::size_t place = c.*(list->index);
        if (place < list->items.size() && list->items[place] == &c)
            list->live[place] = c.isActiveAndEnabled();
    }
}

// The member pointer itself tells which pass is meant. The removal leaves a hole, so this may be
// called from within that pass without disturbing its index.
void World::OnBaseHookReached(Component& c, std::size_t Component::*index) {
    if (index == _updaters.index)
        _updaters.Remove(c);
    else if (index == _lateUpdaters.index)
        _lateUpdaters.Remove(c);
}

Scene& World::CreateScene(std::string name) {
    // Handles count up from 1 and are not reused after an unload; 0 belongs to the persistent
    // scene.
    _scenes.push_back(std::make_unique<Scene>(std::move(name), _nextSceneHandle++));
    return *_scenes.back();
}

// Made on first use and held apart from _scenes, so FindScene does not find it. Reset empties it
// but keeps the scene itself.
Scene& World::persistentScene() {
    if (!_persistent) _persistent = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    return *_persistent;
}

Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : _scenes) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

void World::UnloadScene(Scene& scene) {
    scene._loaded = false;
    // Roots may create or destroy other roots in their hooks: take them one at a time.
    while (!scene._roots.empty()) {
        // Ownership moves to this local first, so hooks may change the roots list freely; the tree
        // is freed at the end of the turn. A root that died in a running batch may still be
        // listed, and then it only needs freeing.
        std::unique_ptr<GameObject> root = std::move(scene._roots.back());
        scene._roots.pop_back();
        if (root->control()->alive) destroyObjectTree(*root);
    }
    // The active pointer must be dropped before the scene is freed by the erase below. The oldest
    // remaining scene takes over; the caller's reference is dangling from then on.
    if (_activeScene == &scene) _activeScene = nullptr;
    std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (!_activeScene && !_scenes.empty()) _activeScene = _scenes.front().get();
}

// Listing comes before the activity check, so a component added to an inactive object is
// registered too; its Awake waits for OnBecameActive.
void World::OnComponentAdded(Component& c) {
    _startsDue = true;
    _components.Add(c);
    _unstarted.Add(c);
    _updaters.Add(c);
    _lateUpdaters.Add(c);
    if (!c.gameObject().activeInHierarchy()) return;
    c._awoken = true;
    invoke(c, "Awake", [&] { c.Awake(); });
    // Awake may have disabled, destroyed or deactivated things, so all is checked again. If it
    // switched the component off and on, OnEnabledChanged has already called OnEnable, and
    // _enabledCalled prevents a second call.
    if (c._enabled && !c.destroyRequested() && c.gameObject().activeInHierarchy() &&
        !c._enabledCalled) {
        c._enabledCalled = true;
        invoke(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

namespace {

// Shared by all component passes: if OnBecameActive holds the first list and an Awake activates
// another object, the nested pass gets the second.
ScratchLists<Ref<Component>>& componentLists() {
    static ScratchLists<Ref<Component>> lists;
    return lists;
}

ScratchLists<Ref<GameObject>>& objectLists() {
    static ScratchLists<Ref<GameObject>> lists;
    return lists;
}

// The object's components by handle: hooks may add components, and a hook that destroys one
// at once leaves its handle empty.
const std::vector<Ref<Component>>& Snapshot(
    const ScratchLists<Ref<Component>>::Lease& lease,
    const std::vector<std::unique_ptr<Component>>& components) {
    std::vector<Ref<Component>>& out = lease.list();
    for (const auto& c : components)
        out.emplace_back(c.get());
    return out;
}

}  // namespace

void World::OnBecameActive(GameObject& object) {
    _startsDue = true;
    const Ref<GameObject> self(&object);
    const ScratchLists<Ref<Component>>::Lease lease(componentLists());
    for (const Ref<Component>& ref : Snapshot(lease, object._components)) {
        // The handle is tested first because a hook may have destroyed the object, and then it
        // must not be read. If a hook deactivated it, the remaining components wait for the next
        // activation.
        if (!self || !object.activeInHierarchy()) return;
        Component* c = ref.get();
        if (!c || c->destroyRequested()) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            invoke(*c, "Awake", [&] { c->Awake(); });
        }
        if (c->_enabled && !c->_enabledCalled && !c->destroyRequested() &&
            object.activeInHierarchy()) {
            c->_enabledCalled = true;
            invoke(*c, "OnEnable", [&] { c->OnEnable(); });
        }
    }
}

// Components waiting for destruction are included: they get OnDisable here, and destroyComponent
// then finds _enabledCalled cleared and does not repeat it. Routines stop even on components that
// were disabled.
void World::OnBecameInactive(GameObject& object) {
    const ScratchLists<Ref<Component>>::Lease lease(componentLists());
    for (const Ref<Component>& ref : Snapshot(lease, object._components)) {
        Component* c = ref.get();
        if (!c) continue;
        _scheduler.StopAll(*c);
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            invoke(*c, "OnDisable", [&] { c->OnDisable(); });
        }
    }
}

// Enabling a component that has not woken calls nothing yet; OnBecameActive sends Awake and
// OnEnable together later. Disabling does not stop routines here, as deactivation does.
void World::OnEnabledChanged(Component& c) {
    _startsDue = true;
    if (c._enabled) {
        if (c._awoken && !c._enabledCalled && c.gameObject().activeInHierarchy()) {
            c._enabledCalled = true;
            invoke(c, "OnEnable", [&] { c.OnEnable(); });
        }
    } else if (c._enabledCalled) {
        c._enabledCalled = false;
        invoke(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::OnParentChanged(GameObject& object) {
    const Ref<GameObject> self(&object);
    const ScratchLists<Ref<Component>>::Lease lease(componentLists());
    for (const Ref<Component>& ref : Snapshot(lease, object._components)) {
        Component* c = ref.get();
        if (c && c->_awoken && !c->destroyRequested())
            invoke(*c, "OnTransformParentChanged", [&] { c->OnTransformParentChanged(); });
    }
    if (!self || object._children.empty()) return;
    const ScratchLists<Ref<GameObject>>::Lease childLease(objectLists());
    std::vector<Ref<GameObject>>& children = childLease.list();
    for (const auto& child : object._children)
        children.emplace_back(child.get());
    for (const Ref<GameObject>& child : children) {
        if (!self) return;
        // A child that an earlier hook destroyed or moved to another parent is skipped. Each level
        // of the recursion holds its own pair of lists.
        if (child && child->_parent == &object) OnParentChanged(*child);
    }
}

void World::RunStarts() {
    if (!_startsDue) return;
    // Cleared before the loop so that hooks can raise it again. If the Start at place 5 enables a
    // component at place 2, this pass has gone by it, but the next one will run. A component
    // appended meanwhile is reached in this pass, as the size is read anew each turn.
    _startsDue = false;
    auto& list = _unstarted.items;
    for (std::size_t i = _unstarted.NextLive(0); i < list.size(); i = _unstarted.NextLive(i + 1)) {
        Component* c = list[i];
        if (!c || !c->_awoken || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        // Leaves the list before the hook runs, so Start is called at most once.
        _unstarted.Remove(*c);
        c->_started = true;
        invoke(*c, "Start", [&] { c->Start(); });
    }
}

void World::RunUpdates() {
    auto& list = _updaters.items;
    // By index, since an Update that adds components may reallocate the list. The newcomers are
    // listed at once but have not started, so they are skipped until RunStarts has reached them.
    for (std::size_t i = _updaters.NextLive(0); i < list.size(); i = _updaters.NextLive(i + 1)) {
        Component* c = list[i];
        if (!c || !c->_started || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        invoke(*c, "Update", [&] { c->Update(); });
    }
}

void World::RunLateUpdates() {
    auto& list = _lateUpdaters.items;
    for (std::size_t i = _lateUpdaters.NextLive(0); i < list.size(); i = _lateUpdaters.NextLive(i + 1)) {
        Component* c = list[i];
        if (!c || !c->_started || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        invoke(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
}

// Being awake, active and enabled is enough here; unlike Update, this also reaches components
// whose Start has not run.
void World::SendApplicationPause(bool paused) {
    for (std::size_t i = 0; i < _components.items.size(); ++i) {
        Component* c = _components.items[i];
        if (!c || !c->_awoken || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        invoke(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

// Reset does not send this, so it has to come before Reset, while the components still exist.
void World::SendApplicationQuit() {
    for (std::size_t i = 0; i < _components.items.size(); ++i) {
        Component* c = _components.items[i];
        if (!c || !c->_awoken || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        invoke(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
}

void World::RequestDestroy(Object& object) {
    if (object.destroyRequested()) return;
    object.markDestroyRequested();
    // Held as a handle: if the object is destroyed some other way before the frame ends, the entry
    // simply reads empty.
    _pendingDestroy.emplace_back(&object);
}

void World::ProcessDestroyed() {
    // Destruction hooks may ask for more destruction: loop until none is left.
    while (!_pendingDestroy.empty()) {
        // Taken out of the member so that requests made by hooks land in a fresh list. If A's
        // OnDestroy destroys B, A goes in the first round and B in the second, within the same
        // call.
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        struct Batch {
            World& world;
            explicit Batch(World& w) : world(w) { world._destroyingBatch = true; }
            ~Batch() {
                world._destroyingBatch = false;
                world.sweepDeadRoots();
            }
        } batch(*this);
        for (auto& ref : pending) {
            // When a parent and its child were both requested and the parent comes first, the
            // child dies with it and its own entry is empty by now.
            if (Object* o = ref.get()) DestroyNow(*o);
        }
    }
    for (HookList* list : {&_components, &_unstarted, &_updaters, &_lateUpdaters})
        list->Compact();
}

void World::unregister(Component& c) {
    for (HookList* list : {&_components, &_unstarted, &_updaters, &_lateUpdaters})
        list->Remove(c);
}

// Handles to the component still work inside both hooks, because it is marked dead last. OnDestroy
// goes only to components that have woken. The memory stays with the owning object; the caller
// frees it.
void World::destroyComponent(Component& c) {
    _scheduler.StopAll(c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        invoke(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c._awoken) invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
    _scheduler.StopAll(c);  // OnDestroy may have started one
    unregister(c);
    c.markDead();
}

void World::destroyObjectTree(GameObject& object) {
    object.markDestroyRequested();
    // Children first, so that a parent's OnDestroy still finds its tree torn down in order.
    for (std::size_t i = object._children.size(); i-- > 0;) {
        if (i < object._children.size()) destroyObjectTree(*object._children[i]);
    }
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c.control()->alive) destroyComponent(c);
    }
    object.markDead();
}

void World::DestroyNow(Object& object) {
    if (!object.control()->alive) return;
    if (auto* c = dynamic_cast<Component*>(&object)) {
        // Fetched before the erase below, which frees the component.
        GameObject& owner = c->gameObject();
        destroyComponent(*c);
        std::erase_if(owner._components,
                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        return;
    }
    auto* go = dynamic_cast<GameObject*>(&object);
    if (!go) {
        object.markDead();
        return;
    }
    destroyObjectTree(*go);
    // Detach and free the whole tree.
    std::unique_ptr<GameObject> owned;
    // Ownership passes to `owned` before the entry is erased, so the tree's destructors run on
    // leaving the function, when the list is whole again.
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it =
            std::find_if(list.begin(), list.end(), [go](const auto& p) { return p.get() == go; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    // Children are detached at once even in a batch; only roots wait for sweepDeadRoots. An object
    // with neither parent nor scene is marked dead and stays with whoever owns it.
    if (go->_parent)
        take(go->_parent->_children);
    else if (go->_scene && !_destroyingBatch)
        take(go->_scene->_roots);
    else if (go->_scene)
        // In a batch a dead root stays listed until the batch ends: searching and erasing each
        // from a long roots list would cost the square of the batch.
        _deadRootsListed = true;
}

void World::sweepDeadRoots() {
    if (!_deadRootsListed) return;
    _deadRootsListed = false;
    // Freed after every list is clean: destructors of what goes may look at the lists.
    std::vector<std::unique_ptr<GameObject>> dead;
    auto sweep = [&](Scene& scene) {
        for (auto& root : scene._roots) {
            // Moving a dead root out leaves a null, and one erase then closes all the gaps: {A,
            // dead B, C} becomes {A, null, C}, then {A, C}.
            if (!root->control()->alive) dead.push_back(std::move(root));
        }
        std::erase(scene._roots, nullptr);
    };
    for (auto& scene : _scenes)
        sweep(*scene);
    if (_persistent) sweep(*_persistent);
}

void World::AdoptStray(std::unique_ptr<GameObject> object) {
    _strays.push_back(std::move(object));
}

void World::Reset() {
    // Set before any hook runs, so that objects made during the tear-down become strays instead of
    // joining scenes that are being emptied.
    _quitting = true;
    _scheduler.Clear();
    // All scenes read as unloaded before the first destruction hook runs, not just the one being
    // taken down.
    for (auto& s : _scenes)
        s->_loaded = false;
    while (!_scenes.empty())
        UnloadScene(*_scenes.back());
    if (_persistent) {
        while (!_persistent->_roots.empty()) {
            std::unique_ptr<GameObject> root = std::move(_persistent->_roots.back());
            _persistent->_roots.pop_back();
            if (root->control()->alive) destroyObjectTree(*root);
        }
    }
    // Strays never woke, so they go without hooks.
    while (!_strays.empty()) {
        std::unique_ptr<GameObject> stray = std::move(_strays.back());
        _strays.pop_back();
        if (stray->control()->alive) destroyObjectTree(*stray);
    }
    // What these handles named has been destroyed above, so the requests are dropped without a
    // ProcessDestroyed.
    _pendingDestroy.clear();
    for (HookList* list : {&_components, &_unstarted, &_updaters, &_lateUpdaters})
        list->Clear();
    _activeScene = nullptr;
    // A second time, because destruction hooks may have started routines since the first.
    _scheduler.Clear();
    _quitting = false;
}

bool IsShuttingDown() {
    return World::Get().quitting();
}

void Destroy(Object* object) {
    if (object) World::Get().RequestDestroy(*object);
}

void DestroyImmediate(Object* object) {
    if (object) World::Get().DestroyNow(*object);
}

}  // namespace engine
