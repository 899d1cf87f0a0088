/*
 * Builds a column of buttons and text labels on its own canvas, then measures and shows the frame
 * rate. init() fixes the font sizes, counts one Run and calls build(), which fills _buttons and
 * _labels. From then on Update() counts frames into _fps, while LateUpdate() reads that and the
 * FramerateManager values into the labels. A click changes only FramerateManager, so its effect
 * reaches the screen through the next label pass.
 */
#include "framework/runtime/TestFpsController.h"

#include <functional>

#include "framework/runtime/Format.h"
#include "framework/runtime/FramerateManager.h"
#include "platform/object/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace CUtility {

namespace {

constexpr float kLeft = 16;
constexpr float kRowHeight = 80;
constexpr float kGap = 8;
constexpr float kWideButton = 300;
constexpr float kNarrowButton = 100;
constexpr engine::Color kGreen{0, 1, 0, 1};

// Anchors and pivot all sit in the parent's top left corner, so x and y are distances right and
// down from it. The y axis points up, hence the negation: y = 104 becomes an anchored position of
// -104.
engine::RectTransform* PlaceTopLeft(engine::GameObject* object, float x, float y, float w,
                                    float h) {
    engine::RectTransform* rect = object->rectTransform();
    rect->setAnchorMin({0, 1});
    rect->setAnchorMax({0, 1});
    rect->setPivot({0, 1});
    rect->setAnchoredPosition({x, -y});
    rect->setSizeDelta({w, h});
    return rect;
}

engine::ui::Text* AddText(engine::GameObject* object, int fontSize, engine::Color color,
                          engine::ui::TextAnchor alignment) {
    auto* text = object->AddComponent<engine::ui::Text>();
    text->set_fontSize(fontSize);
    text->set_color(color);
    text->alignment = alignment;
    return text;
}

}  // namespace

void TestFpsController::init() {
    // Both sizes must be set before build(), which reads them once while it creates the texts; a
    // later change to a style leaves those texts as they are.
    buttonStyle.fontSize = 40;
    labelStyle.fontSize = 40;
    FramerateManager::Run();
    build();
}

void TestFpsController::build() {
    engine::GameObject* canvasObject = engine::GameObject::CreateUI("Canvas", &gameObject());
    canvasObject->AddComponent<engine::ui::Canvas>()->sortingOrder = 32001;

    struct Entry {
        const char* caption;
        float width;
        std::function<void()> action;
    };
    // The order here fixes the indices of _buttons. The rate steps read the current rate at the
    // click, so repeated clicks add up.
    const Entry entries[6] = {
        {"Run", kWideButton, [] { FramerateManager::Run(); }},
        {"Idle", kWideButton, [] { FramerateManager::Idle(); }},
        {"Run -", kNarrowButton,
         [] { FramerateManager::set_runFramerate(FramerateManager::runFramerate() - 1); }},
        {"Run +", kNarrowButton,
         [] { FramerateManager::set_runFramerate(FramerateManager::runFramerate() + 1); }},
        {"Idle -", kNarrowButton,
         [] { FramerateManager::set_idleFramerate(FramerateManager::idleFramerate() - 1); }},
        {"Idle +", kNarrowButton,
         [] { FramerateManager::set_idleFramerate(FramerateManager::idleFramerate() + 1); }},
    };
    // The left margin serves as the top margin too. Buttons start at 16, 104, 192, 280, 368 and
    // 456, which leaves y at 544 for the first label.
    float y = kLeft;
    for (std::size_t i = 0; i < 6; ++i) {
        engine::GameObject* object = engine::GameObject::CreateUI(entries[i].caption, canvasObject);
        PlaceTopLeft(object, kLeft, y, entries[i].width, kRowHeight);
        object->AddComponent<engine::ui::Image>()->set_color({0.25f, 0.25f, 0.3f, 0.9f});
        auto* button = object->AddComponent<engine::ui::Button>();
        button->onClick.AddListener(this, entries[i].action);
        engine::GameObject* caption = engine::GameObject::CreateUI("Text", object);
        PlaceTopLeft(caption, 0, 0, entries[i].width, kRowHeight);
        auto* text = AddText(caption, buttonStyle.fontSize, engine::Color::white(),
                             engine::ui::TextAnchor::MiddleCenter);
        // "Idle +" is a little wider than its 100-unit button: one line, centred over the edges,
        // rather than a second line the button cuts off.
        text->horizontalOverflow = engine::ui::Text::HorizontalWrap::Overflow;
        text->set_text(entries[i].caption);
        _buttons[i] = button;
        y += kRowHeight + kGap;
    }
    // LateUpdate() fills these labels by index, so their order matters.
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* object = engine::GameObject::CreateUI("Label", canvasObject);
        PlaceTopLeft(object, kLeft, y, 700, kRowHeight);
        _labels[i] =
            AddText(object, labelStyle.fontSize, kGreen, engine::ui::TextAnchor::MiddleLeft);
        _labels[i]->shadowColor = {0, 0, 0, 0.85f};  // green over the light shelves
        y += kRowHeight;
    }
}

void TestFpsController::Update() {
    _timer += engine::Time::deltaTime();
    if (_timer >= 1) {
        _fps = _counter;
        // The frame that completes a second is counted as the first of the next one. With steady
        // frames of 0.25 s, the count goes 1, 2, 3, 4 and the fourth frame after this one reports
        // 4.
        _counter = 1;
        // Subtracting keeps the overshoot: 1.25 leaves 0.25 for the next second, where a reset to
        // zero would let the measured seconds drift.
        _timer -= 1;
    } else {
        ++_counter;
    }
}

void TestFpsController::LateUpdate() {
    // Set only when changed, so an idle frame makes no new text.
    auto show = [](engine::ui::Text* text, std::string value) {
        // An empty label reference is skipped.
        if (text && text->text() != value) text->set_text(std::move(value));
    };
    show(_labels[0].get(), Format("Run Count ({0})", FramerateManager::runCount()));
    show(_labels[1].get(), Format("Current Framerate ({0})", _fps));
    // The idle rate is shown as Min and the run rate as Max without comparing them.
    show(_labels[2].get(), Format("Min ({0}), Max ({1})", FramerateManager::idleFramerate(),
                                  FramerateManager::runFramerate()));
}

}  // namespace CUtility
