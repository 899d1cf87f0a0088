#pragma once
// The event system's pointer state machine: one record per pointer id, from press to
// release. Press: the topmost control gets the press (its nearest press handler, else its
// click handler takes the release), the nearest drag handler hears of a potential drag.
// Moving past the drag threshold starts the drag; if the drag handler is not the pressed
// control, the press is cancelled (release, no click). Release: the pressed control hears the
// release, the click goes to it if the pointer is still over it and no drag cancelled it, a
// drag ends with a drop on what lies under the pointer.

#include <map>
#include <memory>

#include "platform/ui/EventData.h"
#include "platform/ui/InputEvent.h"

namespace engine::ui {

class EventSystem;

class PointerInputModule {
public:
    explicit PointerInputModule(EventSystem& eventSystem) : _eventSystem(eventSystem) {}

    void Process(const InputEvent& event);
    // Ends every gesture under way without clicks (the event system going away).
    void Cancel();
    const PointerEventData* pointer(int id) const;
    bool anyPressed() const;
    // A pointer held down whose last event found a control under it.
    bool anyPressedOverControl() const;

private:
    struct Record {
        std::unique_ptr<PointerEventData> data;
        bool pressed = false;
        Ref<GameObject> lastPress;  // for counting double clicks
    };
    Record& record(int id);
    void raycast(PointerEventData& data);
    void press(Record& record);
    void move(Record& record, Vector2 position);
    void release(Record& record);
    void scroll(PointerEventData& data);

    EventSystem& _eventSystem;
    std::map<int, Record> _pointers;
};

}  // namespace engine::ui
