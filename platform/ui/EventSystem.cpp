/*
 * Input comes in through HandleInput: pointer events go on to the input module, while Return,
 * keypad Enter and Escape become submit or cancel calls on the selected object. To find what lies
 * under a pointer, RaycastAll gathers hits from the registered raycasters and sorts them topmost
 * first. The selection changes only in SetSelectedGameObject, which tells the old object before
 * the new one. Enabled systems sit in a shared list in the order they were enabled, and its front
 * is the current one.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerInputModule.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

namespace {

std::vector<EventSystem*>& registry() {
    static std::vector<EventSystem*> list;
    return list;
}

// Scene, then sibling indices from the root: compares as the hierarchy's order.
std::vector<std::size_t> HierarchyKey(const GameObject& object) {
    // The walk runs from the object up to its root, so indices are pushed in reverse and flipped
    // at the end. For an object with sibling index 1 under a root with index 2 in scene 0, the
    // pushes are 1, 2, 0 and the key is {0, 2, 1}. Vectors compare element by element, and a
    // parent's key {0, 2} is a prefix, so it sorts before its children.
    std::vector<std::size_t> key;
    for (const GameObject* o = &object; o; o = o->parent())
        key.push_back(o->siblingIndex());
    // An object whose scene is not in the list gets the index scenes.size(), which places it after
    // every listed scene.
    std::size_t sceneIndex = 0;
    const auto& scenes = World::Get().scenes();
    for (; sceneIndex < scenes.size(); ++sceneIndex) {
        if (scenes[sceneIndex].get() == object.scene()) break;
    }
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

struct ModuleOrder {
    const GraphicRaycaster* module;
    bool overlay;
    float cameraDepth;
    std::vector<std::size_t> key;
};

}  // namespace

EventSystem::EventSystem() : _module(std::make_unique<PointerInputModule>(*this)) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    return registry().empty() ? nullptr : registry().front();
}

void EventSystem::OnEnable() {
    UiSystem::EnsureHooks();
    registry().push_back(this);
}

void EventSystem::OnDisable() {
    // The module cancels while this system is still registered, so code that asks for the current
    // system during the cancel can still find it.
    _module->Cancel();
    std::erase(registry(), this);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    if (_selecting) {
        Log::Warning(
            "engine.ui.EventSystem : selection changed while it was being changed; ignored");
        return;
    }
    GameObject* old = _selected.get();
    if (old == selected) return;
    // While this flag is set, a handler that selects something else is turned away with a warning.
    // Execute catches what handlers throw, so a failing handler does not leave the flag set.
    _selecting = true;
    BaseEventData own(this);
    BaseEventData& data = eventData ? *eventData : own;
    if (old) ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
    // During OnDeselect the selection still reads as the old object; by OnSelect it is already the
    // new one.
    _selected = selected;
    if (selected) ExecuteEvents::Execute(selected, data, &ISelectHandler::OnSelect);
    _selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
    // Clearing comes before the block test, so a blocked call returns an empty list and not the
    // hits of an earlier one.
    results.clear();
    if (pointerInputBlocked()) return;
    for (GraphicRaycaster* module : GraphicRaycaster::all())
        module->Raycast(eventData, results);
    if (results.size() < 2) return;

    std::vector<ModuleOrder> orders;
    // There is at most one entry per distinct module, so the count never exceeds the number of
    // hits and push_back never reallocates.
    orders.reserve(results.size());  // filled before sorting: references stay valid
    auto orderOf = [&](const GraphicRaycaster* module) -> const ModuleOrder& {
        for (const auto& o : orders) {
            if (o.module == module) return o;
        }
        // The defaults stand for a canvas without an event camera, or with no canvas at all: it
        // ranks as an overlay with depth 0.
        ModuleOrder o{module, true, 0, {}};
        if (const Canvas* canvas = module ? module->canvas() : nullptr) {
            const Canvas* root = canvas->rootCanvas();
            if (const Camera* camera = root->eventCamera();
                camera && root->renderMode != RenderMode::ScreenSpaceOverlay) {
                o.overlay = false;
                o.cameraDepth = camera->depth;
            }
            o.key = HierarchyKey(canvas->gameObject());
        }
        orders.push_back(std::move(o));
        return orders.back();
    };
    // Building the entries up front means the comparator only looks them up.
    for (const auto& hit : results)
        orderOf(hit.module.get());

    std::stable_sort(results.begin(), results.end(),
                     [&](const RaycastResult& a, const RaycastResult& b) {
                         const GraphicRaycaster* ma = a.module.get();
                         const GraphicRaycaster* mb = b.module.get();
                         if (ma != mb) {
                             const ModuleOrder& oa = orderOf(ma);
                             const ModuleOrder& ob = orderOf(mb);
                             if (oa.overlay != ob.overlay) return oa.overlay;
                             if (!oa.overlay && oa.cameraDepth != ob.cameraDepth)
                                 return oa.cameraDepth > ob.cameraDepth;
                             if (a.sortingOrder != b.sortingOrder)
                                 return a.sortingOrder > b.sortingOrder;
                             // With equal sorting orders, keys {0, 3} and {0, 1} put the first
                             // canvas on top, since it comes later in the hierarchy.
                             if (oa.key != ob.key) return oa.key > ob.key;
                         }
                         // Hits of one raycaster can still differ in sorting order, because nested
                         // canvases may report through it.
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder > b.sortingOrder;
                         return a.depth > b.depth;
                     });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A negative id asks about any pressed pointer, which the module answers itself; an id it does
    // not know gives false.
    if (pointerId < 0) return _module->anyPressedOverControl();
    const PointerEventData* p = _module->pointer(pointerId);
    if (!p) return false;
    std::vector<RaycastResult> hits;
    RaycastAll(*p, hits);
    return !hits.empty();
}

void EventSystem::HandleInput(const InputEvent& event) {
    if (event.isPointer()) {
        _module->Process(event);
        return;
    }
    if (event.type != InputEvent::Type::KeyDown || !sendNavigationEvents) return;
    GameObject* selected = _selected.get();
    if (!selected) return;
    BaseEventData data(this);
    if (event.key == KeyCode::Return || event.key == KeyCode::KeypadEnter) {
        ExecuteEvents::Execute(selected, data, &ISubmitHandler::OnSubmit);
    } else if (event.key == KeyCode::Escape) {
        ExecuteEvents::Execute(selected, data, &ICancelHandler::OnCancel);
    }
}

}  // namespace engine::ui
