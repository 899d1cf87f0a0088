/*
 * Simulates drags, taps and selection changes on a 400 by 400 image and checks which listeners
 * bound to its trigger run, in what order and with what data. The fixture binds three drag events
 * to handlers that write into a component on a separate object, and passes that component as their
 * owner. Pointer input travels through the event queue and the frame loop, while selection is set
 * directly on the event system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/EventTrigger.h"
#include "platform/ui/UiTestSupport.h"

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using ui::EventTriggerType;

namespace {

// A component elsewhere in the layout whose handlers the trigger calls.
class Stick : public engine::Component {
public:
    std::vector<std::string> calls;
    Vector2 dragged;
};

class EventTriggerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::Canvas* canvas = MakeCanvas("Canvas");
        area = MakeImage("Area", &canvas->gameObject(), {0, 0, 400, 400})
                   ->gameObject()
                   .AddComponent<ui::EventTrigger>();
        stick = GameObject::Create("Stick")->AddComponent<Stick>();
        Stick* s = stick;
        // Bound through base(), the handler gets the general event type; the cast records whether
        // the object behind it is still pointer data.
        area->base(EventTriggerType::BeginDrag).AddListener(stick, [s](ui::BaseEventData& e) {
            s->calls.push_back(dynamic_cast<ui::PointerEventData*>(&e) ? "start(pointer)"
                                                                       : "start");
        });
        area->pointer(EventTriggerType::Drag).AddListener(stick, [s](ui::PointerEventData& e) {
            s->calls.push_back("drag");
            s->dragged += e.delta;
        });
        area->pointer(EventTriggerType::EndDrag).AddListener(stick, [s](ui::PointerEventData& e) {
            s->calls.push_back("end at " + std::to_string(static_cast<int>(e.position.y)));
        });
    }
    ui::EventTrigger* area = nullptr;
    Stick* stick = nullptr;
};

TEST_F(EventTriggerTest, BoundEventsReachTheirActionsWithTheirData) {
    // Four moves of 30 give four drags that sum to 120. The first move raises both the start and a
    // drag, and the release lands at y = 200 + 120 = 320.
    DragBy({200, 200}, {0, 120}, 4);
    EXPECT_EQ(stick->calls, (std::vector<std::string>{"start(pointer)", "drag", "drag", "drag",
                                                      "drag", "end at 320"}));
    EXPECT_EQ(stick->dragged, (Vector2{0, 120}));

    // A tap raises no drag; an unbound click is simply taken.
    stick->calls.clear();
    Tap({200, 200});
    EXPECT_TRUE(stick->calls.empty());
    EXPECT_EQ(eventSystem->lastClick().target.get(), &area->gameObject());
}

TEST_F(EventTriggerTest, SelectionEventsTakeBaseActionsOnly) {
    LogCapture log;
    int wrongKind = 0;
    std::vector<std::string> seen;
    // A pointer listener on a selection event is reported in the log at binding time and is not
    // run later, so wrongKind stays 0.
    area->pointer(EventTriggerType::Select).AddListener([&](ui::PointerEventData&) {
        ++wrongKind;
    });
    EXPECT_TRUE(log.contains("engine.ui.EventTrigger : event type"));
    area->base(EventTriggerType::Select).AddListener([&](ui::BaseEventData&) {
        seen.push_back("select");
    });
    area->base(EventTriggerType::Deselect).AddListener([&](ui::BaseEventData&) {
        seen.push_back("deselect");
    });
    eventSystem->SetSelectedGameObject(&area->gameObject());
    eventSystem->SetSelectedGameObject(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"select", "deselect"}));
    EXPECT_EQ(wrongKind, 0);
}

TEST_F(EventTriggerTest, ActionsOfAnOwnerThatIsGoneDoNotRun) {
    // The stick's actions would write into the freed component (the sanitizer build sees it).
    engine::DestroyImmediate(&stick->gameObject());
    int others = 0;
    // This listener has no owner, so it still counts the four moves after the stick's listeners
    // have gone quiet.
    area->pointer(EventTriggerType::Drag).AddListener([&](ui::PointerEventData&) { ++others; });
    DragBy({200, 200}, {0, 120}, 4);
    EXPECT_EQ(others, 4);
}

}  // namespace
