/*
 * Checks how one UI element turns raw pointer callbacks into press, click, drag and two-finger
 * events. Most tests play the event system themselves: they put the fingers into the static Input
 * state and then call the handlers directly, so both sides must be kept in step by hand. A
 * recorder on the parent object shows which drags were passed upwards, while listeners on the
 * element record what it raised itself. The last test sends a pinch through the real event system
 * instead.
 */
#include "framework/runtime/CInputProcedure.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputEvent.h"
#include "support/EngineTest.h"

namespace {

using CUtility::CInputProcedure;
using engine::Input;
using engine::InputEvent;
using engine::Vector2;
using engine::ui::PointerEventData;

// A drag handler above the element (a scroll view around a list entry).
class DragRecorder : public engine::Component,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        // std::to_string prints a float with six decimals, which is why the expected strings read
        // like "drag 20.000000".
        calls.push_back("drag " + std::to_string(e.delta.y));
    }
    void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class InputProcedureTest : public EngineTest {
protected:
    // Input is static, so fingers and the multi-touch flag left by another test are cleared first.
    // The entry is made as a child of the list so that the recorder sits above it.
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Input::set_multiTouchEnabled(false);
        list = engine::GameObject::Create("List");
        scroller = list->AddComponent<DragRecorder>();
        entry = engine::GameObject::Create("Entry", list);
    }
    void TearDown() override {
        Input::Reset();
        Input::set_multiTouchEnabled(false);
        EngineTest::TearDown();
    }
    // Adds the component under test to the entry and records its single-finger events in the order
    // they are raised. The two-finger event is left to the tests that need its values.
    CInputProcedure* Procedure(bool dual) {
        auto* p = entry->AddConfigured<CInputProcedure>(
            [&](CInputProcedure& c) { c.useDualDrag = dual; });
        p->onPointerDown.AddListener([this](Vector2) { events.push_back("down"); });
        p->onPointerUp.AddListener([this](Vector2) { events.push_back("up"); });
        p->onClick.AddListener([this](Vector2) { events.push_back("click"); });
        p->onDrag.AddListener(
            [this](Vector2 d) { events.push_back("drag " + std::to_string(d.y)); });
        return p;
    }
    // Fills only the position and the delta; the remaining event data keeps its defaults.
    static PointerEventData At(Vector2 position, Vector2 delta = {}) {
        PointerEventData e;
        e.position = position;
        e.delta = delta;
        return e;
    }

    engine::GameObject *list = nullptr, *entry = nullptr;
    DragRecorder* scroller = nullptr;
    std::vector<std::string> events;
};

TEST_F(InputProcedureTest, TapIsDownUpClickAndADragIsNoClick) {
    auto* p = Procedure(false);
    auto e = At({10, 10});
    p->OnPointerDown(e);
    p->OnPointerUp(e);
    p->OnPointerClick(e);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));

    events.clear();
    // The drag is made with one finger down in Input as well as in the event passed to the
    // handlers.
    Input::Apply(InputEvent::PointerDown({10, 10}));
    p->OnPointerDown(e);
    p->OnBeginDrag(e);
    auto step = At({10, 40}, {0, 30});
    p->OnDrag(step);
    p->OnPointerUp(step);
    // The click callback still arrives after the drag, but must add nothing after "up".
    p->OnPointerClick(step);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag 30.000000", "up"}));
}

TEST_F(InputProcedureTest, SingleFingerDragIsPassedToTheHandlerAbove) {
    auto* p = Procedure(false);
    Input::Apply(InputEvent::PointerDown({10, 10}));
    auto e = At({10, 10});
    p->OnBeginDrag(e);
    auto step = At({10, 30}, {0, 20});
    p->OnDrag(step);
    p->OnEndDrag(step);
    // Begin, step and end each reach the parent once, and the step keeps its delta of 20.
    EXPECT_EQ(scroller->calls, (std::vector<std::string>{"begin", "drag 20.000000", "end"}));
    EXPECT_FALSE(p->isPassingDrag());

    // Ended by a new press, or by a second finger arriving.
    scroller->calls.clear();
    p->OnBeginDrag(e);
    // A new press while a drag is being passed on closes that drag, so the handler above is never
    // left with a begin that has no end.
    p->OnPointerDown(e);
    EXPECT_EQ(scroller->calls, (std::vector<std::string>{"begin", "end"}));
    scroller->calls.clear();
    p->OnBeginDrag(e);
    Input::Apply(InputEvent::PointerDown({50, 50}, 1));  // dropped: multi-touch is off
    Input::set_multiTouchEnabled(true);
    Input::Apply(InputEvent::PointerDown({50, 50}, 1));
    // With two fingers down, a further begin ends the drag being passed on and does not start
    // another, so the recorder sees one begin and one end.
    p->OnBeginDrag(e);
    EXPECT_EQ(scroller->calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(InputProcedureTest, PinchReportsSpreadChangeAndRatio) {
    auto* p = Procedure(true);
    float ratio = 0;
    Vector2 change, centre;
    int raised = 0;
    p->onDualDrag.AddListener([&](Vector2 c, Vector2 d, float r) {
        centre = c;
        change = d;
        ratio = r;
        ++raised;
    });
    // The fingers start 200 px apart around x = 540. This works only because creating the
    // component with dual drag has turned multi-touch on; otherwise the second finger would be
    // dropped.
    Input::Apply(InputEvent::PointerDown({440, 960}, 0));
    Input::Apply(InputEvent::PointerDown({640, 960}, 1));
    auto e = At({440, 960});
    p->OnBeginDrag(e);
    // The first step only stores the spread and the centre, as there is no earlier spread to
    // compare with.
    p->OnDrag(e);  // the gesture's first step: 200 apart
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(p->dualTouchCenter(), (Vector2{540, 960}));
    // Moving both fingers out by 50 px makes the spread 690 - 390 = 300. The change is 300 - 200 =
    // 100, the ratio 300 / 200 = 1.5, and the centre stays at (390 + 690) / 2 = 540.
    Input::Apply(InputEvent::PointerMove({390, 960}, 0));
    Input::Apply(InputEvent::PointerMove({690, 960}, 1));
    p->OnDrag(e);
    ASSERT_EQ(raised, 1);
    EXPECT_EQ(change, (Vector2{100, 0}));
    EXPECT_FLOAT_EQ(ratio, 1.5f);
    EXPECT_EQ(centre, (Vector2{540, 960}));
    EXPECT_TRUE(scroller->calls.empty());  // two fingers scroll nothing

    // A drag end with both fingers down starts a new gesture: its first step raises nothing.
    p->OnEndDrag(e);
    // The fingers have not moved since, but that is not what is checked: the step counts as the
    // first of a new gesture, so the listener stays at one call.
    p->OnDrag(e);
    EXPECT_EQ(raised, 1);
}

TEST_F(InputProcedureTest, FingersTogetherGiveNoRatio) {
    auto* p = Procedure(true);
    int raised = 0;
    p->onDualDrag.AddListener([&](Vector2, Vector2, float) { ++raised; });
    // Both fingers on the same point give a spread of 0, which cannot serve as the divisor of a
    // ratio.
    Input::Apply(InputEvent::PointerDown({500, 500}, 0));
    Input::Apply(InputEvent::PointerDown({500, 500}, 1));
    auto e = At({500, 500});
    p->OnDrag(e);
    Input::Apply(InputEvent::PointerMove({450, 500}, 0));
    p->OnDrag(e);  // old spread 0: stops, stores nothing
    // The spread is now 50, but since the step before stored nothing, this one meets the old
    // spread of 0 again and also raises nothing.
    p->OnDrag(e);
    EXPECT_EQ(raised, 0);
}

TEST_F(InputProcedureTest, MultiTouchCountIsSharedByAllInstances) {
    auto* first = Procedure(true);
    // SetUp left multi-touch off, so it is the creation of the first dual-drag instance that
    // turned it on.
    EXPECT_TRUE(Input::multiTouchEnabled());
    EXPECT_EQ(CInputProcedure::usingDualDragCount(), 1);
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* second =
        other->AddConfigured<CInputProcedure>([](CInputProcedure& c) { c.useDualDrag = true; });
    second->set_enabled(false);  // it did not turn it on, but the count is shared
    EXPECT_FALSE(Input::multiTouchEnabled());
    EXPECT_EQ(CInputProcedure::usingDualDragCount(), 0);
    first->set_enabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
}

// Through the event system: two fingers pushed as input events, spreading from 200 to 400 px.
TEST_F(InputProcedureTest, PinchThroughTheEventSystemZoomsIn) {
    // The middle of a 1080 x 1920 screen is (540, 960), the centre the listener below expects at
    // each step.
    engine::Screen::SetSize(1080, 1920);
    // The queue is static as well; it is emptied here and again at the end so that no event
    // crosses from one test to another.
    engine::InputQueue::Clear();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::GraphicRaycaster>();
    engine::GameObject* map = engine::GameObject::CreateUI("Map", canvas);
    // At their widest the fingers are 400 px apart, 200 to either side of the centre, well inside
    // a map 1000 px wide.
    map->rectTransform()->setSizeDelta({1000, 1000});
    map->AddComponent<engine::ui::Image>();
    auto* p = map->AddConfigured<CInputProcedure>([](CInputProcedure& c) { c.useDualDrag = true; });
    float zoom = 1;
    int raised = 0;
    bool outward = true;
    p->onDualDrag.AddListener([&](Vector2 centre, Vector2 change, float ratio) {
        // The ratios of successive steps multiply to last spread over first: 200 to 300 to 400
        // gives 1.5 * 1.333 = 2.
        zoom *= ratio;
        ++raised;
        // Folds the check of every step into one flag: the spread may not shrink, may not change
        // vertically, and the centre must not drift.
        outward = outward && change.x >= 0 && change.y == 0 && centre == Vector2{540, 960};
    });
    engine::GameDriver driver;
    auto outcome = driver.Pinch("Map", {200, 0}, {400, 0}, 8);
    ASSERT_TRUE(outcome) << outcome.detail;
    EXPECT_GT(raised, 0);
    EXPECT_TRUE(outward);
    // The full pinch is 400 / 200 = 2, but the gesture's first step reports no ratio, so the
    // product may fall short of 2. The upper bound allows a little for float rounding.
    EXPECT_GT(zoom, 1.2f);
    EXPECT_LE(zoom, 2.0f + 1e-4f);
    engine::InputQueue::Clear();
}

}  // namespace
