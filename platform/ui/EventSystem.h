#pragma once
// Routes input to controls: pointer presses, releases, clicks, drags and scrolls to what lies
// under the pointer (the topmost control of the topmost canvas), keys to the selected control,
// and keeps the selection (keyboard focus). One is current at a time: the first enabled.
//
// Pointer input can be blocked for every canvas at once (nested blocks count); while blocked,
// a press or release finds nothing under the pointer: nothing is pressed or clicked, and a
// gesture already under way only ends (release, drag end) without a click. Each canvas's
// GraphicRaycaster is the per-canvas switch.
//
// Events come from the frame loop's input step (InputQueue) at the start of each frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/RaycastResult.h"

namespace engine::ui {

class BaseEventData;
class PointerEventData;
class PointerInputModule;

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;

    std::string_view fullTypeName() const override { return "engine.ui.EventSystem"; }

    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    // Deselects the old, selects the new (nullptr: none). Ignored while a selection change is
    // running (a select hook selecting again).
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);
    bool alreadySelecting() const { return _selecting; }

    // How far (screen pixels) a press must move to become a drag.
    int pixelDragThreshold = 10;
    // Return and Escape go to the selected control as submit and cancel.
    bool sendNavigationEvents = true;

    void BlockPointerInput() { ++_pointerBlocks; }
    void UnblockPointerInput() {
        if (_pointerBlocks > 0) --_pointerBlocks;
    }
    bool pointerInputBlocked() const { return _pointerBlocks > 0; }

    // Every control under the pointer, topmost first: overlay canvases above camera ones,
    // then higher camera depth, higher sorting order, later canvas in the hierarchy, and
    // inside a canvas the one drawn last. Empty while pointer input is blocked.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Some control is under the pointer (-1: any pointer held down).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // One input event (the frame loop's input step).
    void HandleInput(const InputEvent& event);

    // The last click and the last drag start delivered, for tests and the game driver.
    struct Delivery {
        Ref<GameObject> target;
        std::uint64_t targetId = 0;  // the instance id, still telling after the target is gone
        bool used = false;           // the control acted on it
        std::uint64_t serial = 0;    // counts deliveries
    };
    const Delivery& lastClick() const { return _lastClick; }
    const Delivery& lastBeginDrag() const { return _lastBeginDrag; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PointerInputModule;

    std::unique_ptr<PointerInputModule> _module;
    Ref<GameObject> _selected;
    bool _selecting = false;
    int _pointerBlocks = 0;
    Delivery _lastClick;
    Delivery _lastBeginDrag;
};

// Blocks pointer input for its lifetime.
class PointerInputBlock {
public:
    explicit PointerInputBlock(EventSystem* eventSystem) : _eventSystem(eventSystem) {
        if (EventSystem* es = _eventSystem.get()) es->BlockPointerInput();
    }
    ~PointerInputBlock() {
        if (EventSystem* es = _eventSystem.get()) es->UnblockPointerInput();
    }
    PointerInputBlock(const PointerInputBlock&) = delete;
    PointerInputBlock& operator=(const PointerInputBlock&) = delete;

private:
    Ref<EventSystem> _eventSystem;
};

}  // namespace engine::ui
