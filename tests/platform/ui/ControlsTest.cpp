/*
 * Drives toggles, sliders and ui::Event the way a user and calling code would, then compares their
 * state with what their listeners were told. ControlsTest builds its controls under one canvas
 * made in SetUp; pointer input in screen coordinates goes through Tap or DragBy, while setters are
 * called straight on the control. The UiEvent tests stand apart from that fixture and look at
 * which listeners a raise reaches when the list changes during the raise or an owner has been
 * destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Event.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiTestSupport.h"

using engine::GameObject;
using engine::InputEvent;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

class ControlsTest : public UiTest {
protected:
    ui::Toggle* MakeToggle(const char* name, engine::Rect r) {
        GameObject* go = MakeRect(name, &canvas->gameObject(), r);
        // The toggle's own Image gives the pointer something to hit; the checkmark is a child
        // whose enabled flag follows the toggle's state.
        go->AddComponent<ui::Image>();
        auto* toggle = go->AddComponent<ui::Toggle>();
        auto* check = MakeImage("Checkmark", go, {10, 10, 20, 20});
        toggle->set_graphic(check);
        return toggle;
    }
    // A horizontal slider 1000 wide at x 40, with fill and handle areas like a layout's.
    ui::Slider* MakeSlider(ui::Slider::Direction direction = ui::Slider::Direction::LeftToRight) {
        GameObject* go = MakeRect("Slider", &canvas->gameObject(), {40, 500, 1000, 60});
        go->AddComponent<ui::Image>();
        auto* slider = go->AddComponent<ui::Slider>();
        GameObject* fillArea = MakeRect("Fill Area", go, {0, 0, 1000, 60});
        GameObject* fill = GameObject::CreateUI("Fill", fillArea);
        // With a zero size delta the anchors alone decide how much of the area the fill covers, so
        // tests can read the slider's value back from them.
        fill->rectTransform()->setSizeDelta({0, 0});
        fill->AddComponent<ui::Image>();
        GameObject* handleArea = MakeRect("Handle Slide Area", go, {0, 0, 1000, 60});
        GameObject* handle = GameObject::CreateUI("Handle", handleArea);
        // Both x anchors are equal, so the handle keeps its width of 40 and travels with the
        // anchor, while y anchors from 0 to 1 stretch it to the area's height.
        handle->rectTransform()->setAnchorMin({0, 0});
        handle->rectTransform()->setAnchorMax({0, 1});
        handle->rectTransform()->setSizeDelta({40, 0});
        handle->AddComponent<ui::Image>();
        slider->set_fillRect(fill->rectTransform());
        slider->set_handleRect(handle->rectTransform());
        slider->set_direction(direction);
        return slider;
    }
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    ui::Canvas* canvas = nullptr;
};

TEST_F(ControlsTest, ToggleFlipsOnClickAndTellsEveryChange) {
    ui::Toggle* toggle = MakeToggle("Mute", {100, 100, 200, 100});
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    EXPECT_FALSE(toggle->graphic()->enabled());
    Tap({150, 150});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->graphic()->enabled());
    // Switching to the opposite state and back from code notifies twice.
    toggle->set_isOn(false);
    toggle->set_isOn(true);
    toggle->set_isOn(true);  // no change, no call
    toggle->SetIsOnWithoutNotify(false);
    // The tap gives true and the two setters false and true; the repeated true and the silent call
    // add nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(toggle->isOn());
    toggle->set_interactable(false);
    Tap({150, 150});
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject().AddComponent<ui::ToggleGroup>();
    ui::Toggle* on = MakeToggle("On", {100, 100, 200, 100});
    ui::Toggle* off = MakeToggle("Off", {400, 100, 200, 100});
    on->set_isOn(true);
    // This toggle is already on when it joins, and the group must still switch it off when the
    // other is tapped.
    on->set_group(group);
    off->set_group(group);
    Tap({450, 150});
    EXPECT_TRUE(off->isOn());
    EXPECT_FALSE(on->isOn());
    Tap({450, 150});  // the last one on stays on
    EXPECT_TRUE(off->isOn());
    group->allowSwitchOff = true;
    Tap({450, 150});
    EXPECT_FALSE(off->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderFollowsThePointerAndTellsItsValue) {
    ui::Slider* slider = MakeSlider();
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // A press on the track jumps there.
    Tap({40 + 250, 530});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(slider->fillRect()->anchorMax().x, 0.25f, 1e-4f);
    EXPECT_NEAR(slider->handleRect()->anchorMin().x, 0.25f, 1e-4f);
    // Grabbing the handle off its centre does not make it jump; dragging moves it along.
    DragBy({40 + 250 + 10, 530}, {500, 0}, 5);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    // Past the end it stays at the end.
    DragBy({40 + 750, 530}, {900, 0}, 5);
    EXPECT_EQ(slider->value(), 1.0f);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 1.0f);
    const std::size_t told = values.size();
    // The silent setter has already stored 0.5, so set_value finds no change and the call count
    // stays.
    slider->SetValueWithoutNotify(0.5f);
    slider->set_value(0.5f);
    EXPECT_EQ(values.size(), told);
    slider->set_value(2.0f);  // clamped
    EXPECT_EQ(slider->value(), 1.0f);
}

TEST_F(ControlsTest, SliderRangesDirectionsAndWholeNumbers) {
    ui::Slider* slider = MakeSlider(ui::Slider::Direction::RightToLeft);
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    Tap({40 + 260, 530});  // a quarter from the left is three quarters from the right
    // The press is 740 of 1000 from the right, which scales to 7.4 and becomes 7. The fill then
    // runs from 1 - 0.7 = 0.3 to the right end.
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_NEAR(slider->fillRect()->anchorMin().x, 0.3f, 1e-4f);
    EXPECT_EQ(slider->fillRect()->anchorMax().x, 1.0f);
    slider->set_interactable(false);
    Tap({40 + 900, 530});
    EXPECT_EQ(slider->value(), 7.0f);
}

TEST(UiEvent, ListenersMayComeAndGoWhileItIsRaised) {
    ui::Event<int> event;
    std::vector<int> seen;
    // The first listener captures this by reference, so by the time the event is raised it sees
    // the id assigned below, not 0.
    ui::Event<int>::ListenerId second = 0;
    event.AddListener([&](int v) {
        seen.push_back(v);
        event.RemoveListener(second);
        event.AddListener([&](int w) { seen.push_back(100 + w); });
    });
    second = event.AddListener([&](int v) { seen.push_back(-v); });
    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));  // the removed one was skipped, the new one waits
    seen.clear();
    // Removing the id again does nothing. The listener added in the first raise now runs and gives
    // 102, while the one added during this raise waits in its turn.
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 102}));
    event.RemoveAllListeners();
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(UiEvent, AListenerWithAnOwnerRunsOnlyWhileTheOwnerLives) {
    // A plain TEST has no fixture to start the engine, so it is started and shut down by hand
    // around the game object.
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    GameObject* owner = GameObject::Create("panel");
    ui::Event<> event;
    int calls = 0;
    event.AddListener(owner, [&] { ++calls; });
    event.Invoke();
    engine::DestroyImmediate(owner);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    engine::Engine::Shutdown();
}

}  // namespace
