/*
 * Builds small UI scenes and operates them through GameDriver the way a player would, with clicks,
 * drags, pinches, the back key and time away. Build lays out the shop panel and fills a Shop with
 * pointers to its parts; the tests then address objects by path or name and compare the driver's
 * outcome with what the listeners counted. Probe components record pointer and application events
 * that no widget would show. A refused action is checked twice where it matters: the outcome gives
 * the reason, and the counters stay at zero.
 */
#include "platform/testing/GameDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/routine/YieldInstruction.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTestSupport.h"

using engine::GameDriver;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

// The panel under test: a gold label, a buy button that raises it, a volume slider and a
// list in a scroll view.
struct Shop {
    ui::Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    ui::Text* gold = nullptr;
    ui::Button* buy = nullptr;
    ui::Slider* volume = nullptr;
    ui::ScrollRect* scroll = nullptr;
    ui::Button* entry = nullptr;  // the last entry of the list; the last two lie below the view
    int bought = 0;
    // All five entries share this counter, so it also reveals a click that landed on the wrong
    // entry.
    int entryClicks = 0;
};

class GameDriverTest : public UiTest {
protected:
    void Build(Shop& shop) {
        shop.canvas = MakeCanvas("Canvas");
        shop.panel = MakeRect("Panel", &shop.canvas->gameObject(), {0, 0, 1080, 1920});
        shop.panel->AddComponent<ui::Image>();  // its background
        shop.gold = MakeRect("Gold", shop.panel, {100, 1700, 400, 100})->AddComponent<ui::Text>();
        shop.gold->set_text("0");
        shop.buy = MakeButton("Buy", shop.panel, {100, 1500, 400, 150});
        // The listener keeps a reference to the Shop, which must therefore live as long as the
        // button can be clicked.
        shop.buy->onClick.AddListener(shop.panel, [&shop] {
            ++shop.bought;
            shop.gold->set_text(std::to_string(shop.bought * 100));
        });

        GameObject* slider = MakeRect("Volume", shop.panel, {40, 1300, 1000, 60});
        slider->AddComponent<ui::Image>();
        shop.volume = slider->AddComponent<ui::Slider>();
        GameObject* area = MakeRect("Handle Slide Area", slider, {0, 0, 1000, 60});
        GameObject* handle = GameObject::CreateUI("Handle", area);
        // Both x anchors are 0, so the width is the size delta of 40; the y anchors span 0 to 1,
        // so a delta of 0 gives the full height of the slide area.
        handle->rectTransform()->setAnchorMin({0, 0});
        handle->rectTransform()->setAnchorMax({0, 1});
        handle->rectTransform()->setSizeDelta({40, 0});
        handle->AddComponent<ui::Image>();
        shop.volume->set_handleRect(handle->rectTransform());

        GameObject* view = MakeRect("Scroll", shop.panel, {0, 300, 1080, 600});
        view->AddComponent<ui::Image>();
        // The mask clips the list to the view. Entries beyond its edge cannot be hit, which the
        // blocked cases below depend on.
        view->AddComponent<ui::RectMask2D>();
        shop.scroll = view->AddComponent<ui::ScrollRect>();
        shop.scroll->horizontal = false;
        // Without inertia the content stays where a drag leaves it, so a click after the drag
        // finds a list at rest.
        shop.scroll->inertia = false;
        GameObject* content = GameObject::CreateUI("Content", view);
        // The content hangs from the top edge of the view. It is 1000 high in a view of 600, which
        // leaves 400 to scroll.
        content->rectTransform()->setAnchorMin({0, 1});
        content->rectTransform()->setAnchorMax({1, 1});
        content->rectTransform()->setPivot({0.5f, 1});
        content->rectTransform()->setSizeDelta({0, 1000});
        shop.scroll->set_content(content->rectTransform());
        for (int i = 0; i < 5; ++i) {
            ui::Button* e =
                MakeButton("Entry" + std::to_string(i), content, {0, 0, 0, 0}, &shop.entryClicks);
            auto& r = *e->gameObject().rectTransform();
            r.setAnchorMin({0, 1});
            r.setAnchorMax({1, 1});
            r.setPivot({0.5f, 1});
            r.setSizeDelta({0, 200});
            // Entry i starts 200 * i below the top of the content: Entry3 covers 600 to 800 and so
            // begins exactly where the 600 high view ends.
            r.setAnchoredPosition({0, -200.0f * i});
            shop.entry = e;
        }
    }
    GameDriver driver;
};

TEST_F(GameDriverTest, PressingAButtonChangesTheLabel) {
    Shop shop;
    Build(shop);
    EXPECT_EQ(driver.ReadText("Canvas/Panel/Gold"), "0");
    const auto outcome = driver.Click("Canvas/Panel/Buy");
    EXPECT_TRUE(outcome) << outcome.detail;
    EXPECT_EQ(driver.ReadText("Canvas/Panel/Gold"), "100");
    EXPECT_TRUE(driver.Click("Buy"));  // by name
    EXPECT_EQ(driver.ReadText("Gold"), "200");
    EXPECT_EQ(driver.ReadText("Canvas/Panel/Buy"), "Buy");  // the button's own label
    // A missing object gives nullopt, which a caller can tell from a label whose text is empty.
    EXPECT_EQ(driver.ReadText("Canvas/Panel/Nothing"), std::nullopt);
    EXPECT_FALSE(driver.Click("Canvas/Panel/Nothing"));
}

struct BlockedCase {
    const char* name;
    // Runs after Build and before the click, and puts the scene into the state that must block it.
    std::function<void(Shop&, ui::EventSystem&)> arrange;
    const char* target;
    const char* reason;  // part of the outcome's detail
};

TEST_F(GameDriverTest, ItCannotPressWhatAPlayerCouldNot) {
    const BlockedCase cases[] = {
        {"a disabled button", [](Shop& s, ui::EventSystem&) { s.buy->set_interactable(false); },
         "Canvas/Panel/Buy", "not interactable"},
        {"a button covered by a pop-up",
         [](Shop&, ui::EventSystem&) {
             // The blocker covers the whole panel from a canvas of its own, so the pointer meets
             // it before the button.
             ui::Canvas* popup = MakeCanvas("Popup", 10);
             MakeImage("Blocker", &popup->gameObject(), {0, 0, 1080, 1920});
         },
         "Canvas/Panel/Buy", "'Popup/Blocker' is on top"},
        {"an entry scrolled out of its view", [](Shop&, ui::EventSystem&) {},
         "Canvas/Panel/Scroll/Content/Entry3", "'Canvas/Panel' is on top"},
        {"an entry scrolled off the screen",
         [](Shop& s, ui::EventSystem&) {
             // Entry4 starts 800 below the top of the content. Moving the content down by 1200
             // puts it 2000 below the top of the view, more than the panel's whole height of 1920.
             s.scroll->content()->setAnchoredPosition({0, -1200});
         },
         "Canvas/Panel/Scroll/Content/Entry4", "off the screen"},
        {"a canvas whose pointer receiver is off during a transition",
         [](Shop& s, ui::EventSystem&) {
             s.canvas->gameObject().GetComponent<ui::GraphicRaycaster>()->set_enabled(false);
         },
         "Canvas/Panel/Buy", "nothing takes the pointer"},
        {"pointer input blocked during a transition",
         [](Shop&, ui::EventSystem& es) { es.BlockPointerInput(); }, "Canvas/Panel/Buy",
         "pointer input is blocked"},
        {"a hidden panel", [](Shop& s, ui::EventSystem&) { s.panel->SetActive(false); },
         "Canvas/Panel/Buy", "not shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new engine run, so a pop-up, a hidden panel or blocked input from one
        // case cannot be the reason for the refusal in the next.
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        // The new run needs its own event system, and the fixture's pointer has to follow it.
        eventSystem = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        Shop shop;
        Build(shop);
        c.arrange(shop, *eventSystem);
        const auto outcome = driver.Click(c.target);
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.detail.find(c.reason), std::string::npos) << outcome.detail;
        // A failed outcome alone would not show that the click stayed away from the listeners, so
        // the counters and the label are checked too.
        EXPECT_EQ(shop.bought, 0);
        EXPECT_EQ(shop.entryClicks, 0);
        EXPECT_EQ(shop.gold->text(), "0");
    }
}

TEST_F(GameDriverTest, ScrollingBringsAnEntryIntoReach) {
    Shop shop;
    Build(shop);
    // The entry must be out of reach at first, or the successful click at the end would prove
    // nothing about scrolling.
    ASSERT_FALSE(driver.Click("Canvas/Panel/Scroll/Content/Entry4"));
    // The drag starts on Entry1, which is visible, and its 500 upward exceed the 400 that the
    // content can scroll, so the last entry comes into view.
    const auto dragged = driver.Drag("Canvas/Panel/Scroll/Content/Entry1", {0, 500});
    EXPECT_TRUE(dragged) << dragged.detail;
    EXPECT_NE(dragged.detail.find("handled by 'Canvas/Panel/Scroll'"), std::string::npos)
        << dragged.detail;
    const auto clicked = driver.Click("Canvas/Panel/Scroll/Content/Entry4");
    EXPECT_TRUE(clicked) << clicked.detail;
    // A count of one also shows that the drag, which began on an entry's button, did not click
    // that button.
    EXPECT_EQ(shop.entryClicks, 1);
}

// A panel change that blocks pointer input on its canvas while it runs.
class Transition : public engine::Component {
public:
    ui::GraphicRaycaster* raycaster = nullptr;
    engine::WaitForSeconds wait{0.3f};
    engine::Routine Run() {
        raycaster->set_enabled(false);
        // The coroutine hands out the address of the wait, which must stay valid while it is
        // suspended; as a member it lives as long as the component.
        co_yield &wait;
        raycaster->set_enabled(true);
    }
};

TEST_F(GameDriverTest, AClickDuringATransitionFailsAndWorksAfterIt) {
    Shop shop;
    Build(shop);
    auto* transition = shop.canvas->gameObject().AddComponent<Transition>();
    transition->raycaster = shop.canvas->gameObject().GetComponent<ui::GraphicRaycaster>();
    transition->StartCoroutine(transition->Run());
    EXPECT_FALSE(driver.Click("Canvas/Panel/Buy"));
    // Runs for as long as the transition waits, so the raycaster is on again. The earlier click
    // was refused, not queued, which is why the count below is one.
    driver.RunFor(0.3);
    EXPECT_TRUE(driver.Click("Canvas/Panel/Buy"));
    EXPECT_EQ(shop.bought, 1);
}

TEST_F(GameDriverTest, DragsASliderToAValue) {
    Shop shop;
    Build(shop);
    std::vector<float> told;
    shop.volume->onValueChanged.AddListener([&](float v) { told.push_back(v); });
    auto outcome = driver.DragSlider("Canvas/Panel/Volume", 0.3f);
    EXPECT_TRUE(outcome) << outcome.detail;
    EXPECT_NEAR(shop.volume->value(), 0.3f, 0.01f);
    ASSERT_FALSE(told.empty());
    // The slider may miss the requested value by up to 0.01, but the last value told to listeners
    // must be exactly the one it holds.
    EXPECT_EQ(told.back(), shop.volume->value());
    outcome = driver.DragSlider("Canvas/Panel/Volume", 0.9f);
    EXPECT_TRUE(outcome) << outcome.detail;
    EXPECT_NEAR(shop.volume->value(), 0.9f, 0.01f);
    shop.volume->set_interactable(false);
    EXPECT_FALSE(driver.DragSlider("Canvas/Panel/Volume", 0.1f));
    // An object that is not a slider is refused just like a slider that is not interactable.
    EXPECT_FALSE(driver.DragSlider("Canvas/Panel/Buy", 0.1f));
}

// A zoomable map: on every drag step with two fingers down it notes their spread, read from
// Input as a pinch recogniser does.
class PinchProbe : public engine::Component, public ui::IBeginDragHandler, public ui::IDragHandler {
public:
    std::vector<float> spreads;
    int begins = 0;
    void OnBeginDrag(ui::PointerEventData&) override { ++begins; }
    void OnDrag(ui::PointerEventData&) override {
        // A spread needs two touches; steps made with a single finger down are not recorded.
        if (engine::Input::touchCount() < 2) return;
        spreads.push_back(Vector2::Distance(engine::Input::GetTouch(0).position,
                                            engine::Input::GetTouch(1).position));
    }
};

TEST_F(GameDriverTest, PinchesWithTwoFingersThatMoveTogether) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    GameObject* map = MakeRect("Map", &canvas->gameObject(), {0, 0, 1080, 1920});
    map->AddComponent<ui::Image>();
    auto* probe = map->AddComponent<PinchProbe>();

    auto outcome = driver.Pinch("Canvas/Map", {200, 0}, {300, 0}, 4);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.detail.find("multi-touch is off"), std::string::npos) << outcome.detail;
    EXPECT_TRUE(probe->spreads.empty());

    engine::Input::set_multiTouchEnabled(true);
    // The distance between the fingers grows from 200 to 300 in four steps of 25, giving 225, 250,
    // 275 and 300. Each value is recorded twice because both fingers send a drag event in every
    // step.
    outcome = driver.Pinch("Canvas/Map", {200, 0}, {300, 0}, 4);
    EXPECT_TRUE(outcome) << outcome.detail;
    EXPECT_EQ(probe->begins, 2);  // each finger drags
    // Both fingers' steps of a frame see both fingers where that frame left them.
    EXPECT_EQ(probe->spreads, (std::vector<float>{225, 225, 250, 250, 275, 275, 300, 300}));

    EXPECT_FALSE(driver.Pinch("Canvas/Map", {2000, 0}, {100, 0}));  // a finger off the screen
    map->SetActive(false);
    EXPECT_FALSE(driver.Pinch("Canvas/Map", {200, 0}, {300, 0}));
    // The switch is static, so it is turned off again and does not carry over into another test.
    engine::Input::set_multiTouchEnabled(false);
}

// What the application tells its objects.
class AppProbe : public engine::Component {
public:
    // Must be set before a pause or quit reaches the object, because the hooks write through it
    // without a check.
    std::vector<std::string>* log = nullptr;
    int backs = 0;
    void Update() override {
        // The release lasts for one frame, so a count of one shows that PressBack ran the frame in
        // which the key went up, and only one such frame.
        if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) ++backs;
    }
    void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
};

TEST_F(GameDriverTest, DrivesTimeTheBackKeyAndTheApplication) {
    std::vector<std::string> log;
    auto* probe = GameObject::Create("Probe")->AddComponent<AppProbe>();
    probe->log = &log;
    driver.RunFrames(3);
    EXPECT_EQ(engine::Time::frameCount(), 3);
    driver.RunFor(1.0);
    // Three frames of 1/60 second are 0.05, and the further second makes 1.05.
    EXPECT_NEAR(engine::Time::unscaledTime(), 1.05, 1e-6);

    driver.PressBack();
    EXPECT_EQ(probe->backs, 1);

    const double wall = engine::Clock::WallNow();
    const long long frames = engine::Time::frameCount();
    // Time away moves the wall clock by the full hour but runs no frames, so the frame count is
    // unchanged afterwards.
    driver.PauseFor(3600);  // time away
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_NEAR(engine::Clock::WallNow() - wall, 3600, 1e-3);
    EXPECT_EQ(engine::Time::frameCount(), frames);

    int ticks = 0;
    // The condition turns true at its fifth call, well within the second. The one below never
    // does, so the driver gives up and returns false.
    EXPECT_TRUE(driver.RunUntil([&] { return ++ticks >= 5; }, 1.0));
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 0.1));

    driver.Quit();
    EXPECT_EQ(log.back(), "quit");
}

}  // namespace
