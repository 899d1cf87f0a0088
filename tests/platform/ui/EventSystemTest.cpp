/*
 * Feeds queued pointer, wheel and key events through the event system and checks which object
 * receives them, in what order, and how controls react. Tests lay out controls in screen
 * coordinates with y going up, queue input with Push and run it with Frame, or use Tap and DragBy
 * for whole gestures. Results come back through click counters passed by address, through probe
 * components that record their callbacks, or from the event system's own selection and drag state.
 * Counters must therefore outlive the buttons that write to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTestSupport.h"

using engine::GameObject;
using engine::InputEvent;
using engine::KeyCode;
using engine::Rect;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

class EventSystemTest : public UiTest {};

// Two overlapping buttons, A drawn first, B over it; the tap lands where they overlap.
struct Overlap {
    ui::Canvas* canvas;
    ui::Button* a;
    ui::Button* b;
    // The buttons are given the addresses of these counters, so an Overlap has to stay in place
    // once its buttons exist.
    int aClicks = 0;
    int bClicks = 0;
};

struct OverlapCase {
    const char* name;
    // Runs after both buttons are built and before the tap, and changes just what the case is
    // about.
    std::function<void(Overlap&)> arrange;
    const char* winner;  // "A", "B" or "none"
};

TEST_F(EventSystemTest, AClickReachesTheTopmostEnabledControlUnderThePointer) {
    // Moves a button from the shared canvas to a new one with the given order, so that the two
    // buttons compete through their canvases and not as siblings.
    auto ownCanvas = [](ui::Button* button, int order) {
        ui::Canvas* c = MakeCanvas(std::string("Canvas") + std::to_string(order), order);
        button->gameObject().SetParent(&c->gameObject(), false);
    };
    const OverlapCase cases[] = {
        {"the later sibling is on top", [](Overlap&) {}, "B"},
        {"hierarchy order decides, not creation",
         [](Overlap& o) { o.a->gameObject().SetAsLastSibling(); }, "A"},
        {"a disabled control on top takes the click and ignores it",
         [](Overlap& o) { o.b->set_interactable(false); }, "none"},
        {"a group that is not interactable disables what it holds",
         [](Overlap& o) {
             // The group stops B from acting but B still takes the hit, which is why the expected
             // winner is none and not A.
             o.b->gameObject().AddComponent<ui::CanvasGroup>()->interactable = false;
         },
         "none"},
        {"a graphic that is no raycast target lets the pointer through",
         [](Overlap& o) {
             // The label is a separate graphic inside B, so it has to be switched off as well;
             // either one left as a target could still take the pointer for B.
             o.b->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
             o.b->gameObject().FindChild("Label")->GetComponent<ui::Text>()->raycastTarget = false;
         },
         "A"},
        {"a group that does not block raycasts lets the pointer through",
         [](Overlap& o) {
             o.b->gameObject().AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
         },
         "A"},
        {"an inactive control is not there", [](Overlap& o) { o.b->gameObject().SetActive(false); },
         "A"},
        {"a canvas of higher sorting order is on top",
         [&](Overlap& o) {
             // B's canvas is made first, so if creation order decided, A would win; it is order 5
             // against 1 that puts B on top.
             ownCanvas(o.b, 5);
             ownCanvas(o.a, 1);
         },
         "B"},
        {"a canvas of lower sorting order is beneath, wherever it is in the hierarchy",
         [&](Overlap& o) { ownCanvas(o.b, -1); }, "A"},
        {"a canvas whose receiver is off takes no pointer input",
         [&](Overlap& o) {
             ownCanvas(o.b, 5);
             // The parent is the canvas ownCanvas has just made, so A's canvas keeps receiving.
             // With its receiver on, order 5 would have given B the tap.
             o.b->gameObject().parent()->GetComponent<ui::GraphicRaycaster>()->set_enabled(false);
         },
         "A"},
        {"a nested canvas with its own sorting order lifts its controls",
         [](Overlap& o) {
             auto* nested = o.a->gameObject().AddComponent<ui::Canvas>();
             // Lets the nested canvas sort by its own order instead of its place in the outer one,
             // where A, the earlier sibling, lies under B.
             nested->overrideSorting = true;
             nested->sortingOrder = 3;
         },
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        // The engine has just been initialised again for this case, so the fixture's event system
        // is replaced with a new one before any input is sent.
        eventSystem = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        Overlap o;
        o.canvas = MakeCanvas("Canvas");
        o.a = MakeButton("A", &o.canvas->gameObject(), {100, 100, 400, 200}, &o.aClicks);
        o.b = MakeButton("B", &o.canvas->gameObject(), {200, 150, 400, 200}, &o.bClicks);
        c.arrange(o);
        // A covers x 100 to 500 and y 100 to 300, B covers x 200 to 600 and y 150 to 350, so this
        // point lies in both.
        Tap({300, 200});
        // A is named even if both were clicked, so the sum checked below is what catches a tap
        // that reached two buttons.
        const std::string winner = o.aClicks ? "A" : (o.bClicks ? "B" : "none");
        EXPECT_EQ(winner, c.winner);
        EXPECT_LE(o.aClicks + o.bClicks, 1);
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameControl) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    int a = 0, b = 0;
    MakeButton("A", &canvas->gameObject(), {0, 0, 300, 300}, &a);
    MakeButton("B", &canvas->gameObject(), {400, 0, 300, 300}, &b);
    // Pressed on A and released on B, with a frame between, so both events are handled separately
    // and neither button may count a click.
    Push(InputEvent::PointerDown({100, 100}));
    Frame();
    Push(InputEvent::PointerUp({500, 100}));
    Frame();
    EXPECT_EQ(a + b, 0);
    Tap({100, 100});
    EXPECT_EQ(a, 1);
    // Press and release queued in one frame still make a click.
    Push(InputEvent::PointerDown({500, 100}));
    Push(InputEvent::PointerUp({500, 100}));
    Frame();
    EXPECT_EQ(b, 1);
}

// A list of ten entries in a viewport that shows four of them.
struct ScrollList {
    ui::ScrollRect* scroll;
    engine::RectTransform* content;
    // Sized up front because the entries are given pointers to single elements; growing the vector
    // later would leave those pointers dangling.
    std::vector<int> clicks = std::vector<int>(10, 0);
};

// Builds a viewport from y 200 to 1000 holding content 2000 high. That leaves 1200 out of view, so
// the content's y position runs from 0 at the top to 1200 at the bottom.
ScrollList MakeList(UiTest& test, GameObject* canvas) {
    ScrollList list;
    GameObject* view = UiTest::MakeRect("Scroll", canvas, {0, 200, 1080, 800});
    view->AddComponent<ui::Image>();
    view->AddComponent<ui::RectMask2D>();
    list.scroll = view->AddComponent<ui::ScrollRect>();
    list.scroll->horizontal = false;
    // Without inertia and with clamping, the content neither glides on after the release nor
    // passes its ends, so positions can be checked right after a drag.
    list.scroll->inertia = false;
    list.scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    GameObject* content = GameObject::CreateUI("Content", view);
    list.content = content->rectTransform();
    // Content is pinned to the viewport's top edge by anchors and pivot and stretched to its
    // width. Its anchored y is then 0 at the top and grows as the list scrolls.
    list.content->setAnchorMin({0, 1});
    list.content->setAnchorMax({1, 1});
    list.content->setPivot({0.5f, 1});
    list.content->setSizeDelta({0, 2000});
    list.scroll->set_content(list.content);
    (void)test;
    return list;
}

// Takes the button factory as a callback. The list must be the caller's own object and outlive the
// buttons, since they write clicks into it.
void AddEntries(UiTest& test, ScrollList& list,
                std::function<ui::Button*(std::string, GameObject*, Rect, int*)> make) {
    (void)test;
    for (int i = 0; i < 10; ++i) {
        // The empty rect is only a placeholder; anchors, pivot, size and position are all set
        // below.
        ui::Button* entry = make("Entry" + std::to_string(i), &list.content->gameObject(),
                                 {0, 0, 0, 0}, &list.clicks[i]);
        engine::RectTransform& r = *entry->gameObject().rectTransform();
        r.setAnchorMin({0, 1});
        r.setAnchorMax({1, 1});
        r.setPivot({0.5f, 1});
        r.setSizeDelta({0, 200});
        // Each entry starts 200 lower than the one before. With the content unscrolled its top is
        // at screen y 1000, so entry 2 covers 400 to 600.
        r.setAnchoredPosition({0, -200.0f * i});
    }
}

TEST_F(EventSystemTest, ADragInsideAScrollEntryScrollsTheView) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    ScrollList list = MakeList(*this, &canvas->gameObject());
    AddEntries(*this, list, [this](std::string n, GameObject* p, Rect r, int* c) {
        return MakeButton(n, p, r, c);
    });
    // Starts outside the 0 to 1 range, so the checks on y below fail if the listener is never
    // called.
    Vector2 changed{-1, -1};
    list.scroll->onValueChanged.AddListener([&](Vector2 v) { changed = v; });

    // Entry 1 spans y 600..800 on the screen.
    DragBy({540, 700}, {0, 300});
    const float moved = list.content->anchoredPosition().y;
    EXPECT_GT(moved, 250.0f);  // the drag threshold's few pixels are not moved
    EXPECT_LE(moved, 300.0f);
    EXPECT_EQ(list.clicks[1], 0);  // the entry's press was cancelled by the drag
    // The normalized position is 1 at the top and 0 at the bottom; scrolling about 290 of 1200
    // gives roughly 0.76.
    EXPECT_GT(changed.y, 0.0f);
    EXPECT_LT(changed.y, 1.0f);
    EXPECT_FALSE(list.scroll->dragging());

    // Entry 3 has come up under the same spot; a tap clicks it.
    Tap({540, 700});
    EXPECT_EQ(list.clicks[1] + list.clicks[2] + list.clicks[3], 1);
    EXPECT_EQ(list.clicks[2], 1);  // 700 + ~290 scrolled: the third entry (index 2)

    // Clamped: dragging far past the top end stops at the end.
    DragBy({540, 700}, {0, 3000}, 20);
    EXPECT_NEAR(list.content->anchoredPosition().y, 1200, 0.5f);
    EXPECT_NEAR(list.scroll->verticalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(EventSystemTest, EntriesScrolledOutOfTheViewportCannotBePressed) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    ScrollList list = MakeList(*this, &canvas->gameObject());
    AddEntries(*this, list, [this](std::string n, GameObject* p, Rect r, int* c) {
        return MakeButton(n, p, r, c);
    });
    // Entry 5 lies at y 0..200 (below the viewport, which starts at 200): clipped.
    int belowClicks = 0;
    MakeButton("Below", &canvas->gameObject(), {0, 0, 1080, 150}, &belowClicks);
    Tap({540, 100});
    EXPECT_EQ(list.clicks[5], 0);
    EXPECT_EQ(belowClicks, 1);
}

// Counts the frames on which the back key was released.
class BackKeyCounter : public engine::Component {
public:
    int releases = 0;
    int presses = 0;
    // Input's key-up and key-down answers hold for a single frame, so reading them once per Update
    // counts each press or release once.
    void Update() override {
        if (engine::Input::GetKeyUp(KeyCode::Escape)) ++releases;
        if (engine::Input::GetKeyDown(KeyCode::Escape)) ++presses;
    }
};

TEST_F(EventSystemTest, EscapeRaisesTheBackKeyOncePerRelease) {
    auto* counter = GameObject::Create("Tree")->AddComponent<BackKeyCounter>();
    Frame();
    Push(InputEvent::KeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(engine::Input::GetKey(KeyCode::Escape));
    for (int i = 0; i < 5; ++i) {
        // The last argument marks the event as a repeat, which keeps the key held without counting
        // as another press.
        Push(InputEvent::KeyDown(KeyCode::Escape, true));  // the system repeating a held key
        Frame();
    }
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(counter->releases, 0);
    Push(InputEvent::KeyUp(KeyCode::Escape));
    Frame();
    EXPECT_EQ(counter->releases, 1);
    Frame();
    Frame();
    EXPECT_EQ(counter->releases, 1);

    // Two quick presses queued within one frame are two releases, on two frames.
    for (int i = 0; i < 2; ++i) {
        Push(InputEvent::KeyDown(KeyCode::Escape));
        Push(InputEvent::KeyUp(KeyCode::Escape));
    }
    // Only the first pair is taken in this frame and the second waits for the next. Handled
    // together, they would merge into one key-up and the count would stop at 2.
    Frame();
    EXPECT_EQ(counter->releases, 2);
    Frame();
    EXPECT_EQ(counter->releases, 3);
    Frame();
    EXPECT_EQ(counter->releases, 3);
    EXPECT_EQ(counter->presses, 3);
    // A release without a press is nothing.
    Push(InputEvent::KeyUp(KeyCode::Escape));
    Frame();
    EXPECT_EQ(counter->releases, 3);
}

TEST_F(EventSystemTest, BlockingPointerInputStopsPressesAndClicks) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    ui::Button* button = MakeButton("Button", &canvas->gameObject(), {100, 100, 300, 300}, &clicks);
    {
        // The block lasts as long as this object, so pointer input is open again after the closing
        // brace.
        ui::PointerInputBlock block(eventSystem);
        EXPECT_TRUE(eventSystem->pointerInputBlocked());
        Tap({200, 200});
        EXPECT_EQ(clicks, 0);
    }
    EXPECT_FALSE(eventSystem->pointerInputBlocked());
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);

    // A press made before the block ends at the release, without a click.
    Push(InputEvent::PointerDown({200, 200}));
    Frame();
    EXPECT_TRUE(button->isPointerDown());
    // Blocking comes after the press was delivered. The release must still reach the button, or it
    // would stay pressed, but it must not count as a click.
    eventSystem->BlockPointerInput();
    Push(InputEvent::PointerUp({200, 200}));
    Frame();
    EXPECT_FALSE(button->isPointerDown());
    EXPECT_EQ(clicks, 1);
    // Has to pair with the BlockPointerInput call above; with the block still on, the last check
    // would pass whatever the canvas's receiver did.
    eventSystem->UnblockPointerInput();

    // The canvas's own receiver is the other switch.
    canvas->gameObject().GetComponent<ui::GraphicRaycaster>()->set_enabled(false);
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, SelectionFollowsPressesAndKeysGoToTheSelected) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    ui::Button* button = MakeButton("Button", &canvas->gameObject(), {100, 100, 300, 300}, &clicks);
    // An Image with no Selectable: it can be hit by the pointer but cannot hold the selection.
    MakeImage("Backdrop", &canvas->gameObject(), {600, 100, 300, 300});
    Tap({200, 200});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), &button->gameObject());
    EXPECT_TRUE(button->hasSelection());
    EXPECT_EQ(button->currentSelectionState(), ui::Selectable::SelectionState::Selected);

    // The key goes to the selected button and acts as a click, taking the count from the tap's 1
    // to 2 with no pointer involved.
    Push(InputEvent::KeyDown(KeyCode::Return));
    Frame();
    Push(InputEvent::KeyUp(KeyCode::Return));
    Frame();
    EXPECT_EQ(clicks, 2);

    Tap({700, 200});  // pressing something that cannot be selected clears the selection
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(button->hasSelection());

    button->Select();
    EXPECT_TRUE(button->hasSelection());
    button->gameObject().SetActive(false);  // hidden, it gives up keyboard focus
    // The selection is gone at once, without a frame in between, and activating the button again
    // does not bring it back.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    button->gameObject().SetActive(true);
    EXPECT_FALSE(button->hasSelection());
    button->Select();
    // Disabling also drops the selection, and the state reported is then Disabled, not Selected or
    // normal.
    button->set_interactable(false);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(button->currentSelectionState(), ui::Selectable::SelectionState::Disabled);
}

// Records the pointer events it handles.
class PointerProbe : public engine::Component,
                     public ui::IPointerDownHandler,
                     public ui::IPointerUpHandler,
                     public ui::IPointerClickHandler,
                     public ui::IBeginDragHandler,
                     public ui::IDragHandler,
                     public ui::IEndDragHandler,
                     public ui::IScrollHandler {
public:
    // Callbacks in the order they arrived, which lets a test compare a whole gesture with one
    // expected list.
    std::vector<std::string> events;
    void OnPointerDown(ui::PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(ui::PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(ui::PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(ui::PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(ui::PointerEventData& e) override {
        // Records the y movement carried by this event, cut to a whole number, so a test can tell
        // the size of each step.
        events.push_back("drag" + std::to_string(static_cast<int>(e.delta.y)));
    }
    void OnEndDrag(ui::PointerEventData&) override { events.push_back("end"); }
    void OnScroll(ui::PointerEventData& e) override {
        events.push_back("scroll" + std::to_string(static_cast<int>(e.scrollDelta.y)));
    }
};

TEST_F(EventSystemTest, PointerEventsArriveInOrder) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    GameObject* area = MakeRect("Area", &canvas->gameObject(), {0, 0, 500, 500});
    // The pointer finds objects through their graphics, so the area needs an Image before its
    // probe can receive anything.
    area->AddComponent<ui::Image>();
    auto* probe = area->AddComponent<PointerProbe>();
    Tap({100, 100});
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "up", "click"}));
    probe->events.clear();
    // Below the threshold a move is no drag.
    Push(InputEvent::PointerDown({100, 100}));
    Frame();
    // Five pixels from the press is too little for a drag. The next move, 25 from the press,
    // begins one and reports 20, the distance from the last move and not from the press.
    Push(InputEvent::PointerMove({100, 105}));
    Frame();
    Push(InputEvent::PointerMove({100, 125}));
    Frame();
    Push(InputEvent::PointerMove({100, 145}));
    Frame();
    Push(InputEvent::PointerUp({100, 145}));
    Frame();
    // The pressed object is also the drag handler, so its click is still due after the drag.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "begin", "drag20", "drag20", "up",
                                                       "click", "end"}));
    probe->events.clear();
    Push(InputEvent::Scroll({100, 100}, {0, 3}));
    Frame();
    EXPECT_EQ(probe->events, (std::vector<std::string>{"scroll3"}));
}

TEST_F(EventSystemTest, DragsGoToTheNearestDragHandlerAbove) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    GameObject* outer = MakeRect("Outer", &canvas->gameObject(), {0, 0, 800, 800});
    // Outer has no graphic of its own, so the pointer hits Inner and events reach this probe by
    // going up to the parent.
    auto* probe = outer->AddComponent<PointerProbe>();
    GameObject* inner = MakeRect("Inner", outer, {100, 100, 200, 200});
    inner->AddComponent<ui::Image>();
    EXPECT_EQ(ui::ExecuteEvents::GetEventHandler<ui::IDragHandler>(inner), outer);
    // The search goes from an object towards its parents and never down, so the canvas finds no
    // handler though a child has one.
    EXPECT_EQ(ui::ExecuteEvents::GetEventHandler<ui::IDragHandler>(&canvas->gameObject()), nullptr);
    DragBy({150, 150}, {0, 100}, 5);
    ASSERT_FALSE(probe->events.empty());
    EXPECT_EQ(probe->events.front(), "down");  // the press bubbles up too
    EXPECT_EQ(probe->events[1], "begin");
    EXPECT_EQ(probe->events.back(), "end");
    // The recorded target is the object that handled the drag, not Inner, which the pointer hit.
    EXPECT_EQ(eventSystem->lastBeginDrag().target.get(), outer);
}

TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndInputGoesOn) {
    LogCapture log;
    ui::Canvas* canvas = MakeCanvas("Canvas");
    ui::Button* bad = MakeButton("Bad", &canvas->gameObject(), {0, 0, 300, 300});
    // This exception derives from std::exception, so its own text is expected in the log.
    bad->onClick.AddListener([] { throw std::runtime_error("broken listener"); });
    int clicks = 0;
    MakeButton("Good", &canvas->gameObject(), {400, 0, 300, 300}, &clicks);
    Tap({100, 100});
    EXPECT_TRUE(log.contains("broken listener"));
    // A second tap on another button shows that the failure left no pointer state behind that
    // would stop later clicks.
    Tap({500, 100});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
