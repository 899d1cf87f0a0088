/*
 * Gives UI tests a known starting state and the means to build controls and feed pointer input.
 * Setup resets the process-wide screen, input, tween and text-measuring state and creates the
 * event system; a test then makes a canvas, hangs rectangles or controls under it and sends
 * events. The input helpers queue an event and run a frame, so their effects can be checked as
 * soon as they return.
 */
#pragma once
// A headless engine with a portrait screen, an event system and helpers that build controls
// at screen positions (on an overlay canvas, canvas space is screen pixels).

#include <string>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"

class UiTest : public EngineTest {
protected:
    // The base setup runs first because the event system's object is created in the world it
    // prepares. A derived fixture should call this before building its own objects.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        engine::InputQueue::Clear();
        engine::Input::Reset();
        engine::Tweens::Clear();
        engine::ui::Text::SetMeasurer({});
        eventSystem =
            engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    // Leftover events and tweens are dropped before the base teardown, so none carry over into the
    // next test.
    void TearDown() override {
        engine::InputQueue::Clear();
        engine::Input::Reset();
        engine::Tweens::Clear();
        EngineTest::TearDown();
    }

public:
    static engine::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0,
                                          engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
        auto* canvas = go->AddComponent<engine::ui::Canvas>();
        canvas->sortingOrder = sortingOrder;
        go->AddComponent<engine::ui::GraphicRaycaster>();
        // Sizes the root at once, so children can be placed and measured before the first frame
        // has run.
        canvas->UpdateRootRect();
        return canvas;
    }

    // A rectangle whose bottom-left corner sits at (x, y) of its parent's rectangle.
    static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent,
                                        engine::Rect r) {
        engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
        engine::RectTransform& rect = *go->rectTransform();
        // With both anchors and the pivot at the parent's bottom left corner, the size delta is
        // the size itself and the anchored position is the corner.
        rect.setAnchorMin({0, 0});
        rect.setAnchorMax({0, 0});
        rect.setPivot({0, 0});
        rect.setSizeDelta({r.width, r.height});
        rect.setAnchoredPosition({r.x, r.y});
        return go;
    }

    static engine::ui::Image* MakeImage(const std::string& name, engine::GameObject* parent,
                                        engine::Rect r) {
        return MakeRect(name, parent, r)->AddComponent<engine::ui::Image>();
    }

    // A button with its background image and a label; counts its clicks.
    engine::ui::Button* MakeButton(const std::string& name, engine::GameObject* parent,
                                   engine::Rect r, int* clicks = nullptr) {
        engine::GameObject* go = MakeRect(name, parent, r);
        go->AddComponent<engine::ui::Image>();
        auto* button = go->AddComponent<engine::ui::Button>();
        engine::GameObject* label = engine::GameObject::CreateUI("Label", go);
        // Anchors at opposite corners with a size delta of 0 stretch the label over the whole
        // button.
        label->rectTransform()->setAnchorMin({0, 0});
        label->rectTransform()->setAnchorMax({1, 1});
        label->rectTransform()->setSizeDelta({0, 0});
        label->AddComponent<engine::ui::Text>()->set_text(name);
        // The pointer is kept in the listener, so the counter must live as long as the button can
        // be clicked.
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    static void Push(const engine::InputEvent& e) { engine::InputQueue::Push(e); }
    static void Frame() { engine::Engine::RunFrame(); }
    // Press and release in two frames, as a finger does.
    static void Tap(engine::Vector2 p) {
        Push(engine::InputEvent::PointerDown(p));
        Frame();
        Push(engine::InputEvent::PointerUp(p));
        Frame();
    }
    static void DragBy(engine::Vector2 from, engine::Vector2 delta, int steps = 10) {
        Push(engine::InputEvent::PointerDown(from));
        Frame();
        for (int i = 1; i <= steps; ++i) {
            // Positions are worked out from the start point, so rounding does not build up. The
            // last move reaches from + delta exactly, and the release there adds no movement. A
            // drag takes steps + 2 frames.
            Push(engine::InputEvent::PointerMove(from + delta * (static_cast<float>(i) / steps)));
            Frame();
        }
        Push(engine::InputEvent::PointerUp(from + delta));
        Frame();
    }

    engine::ui::EventSystem* eventSystem = nullptr;
};
