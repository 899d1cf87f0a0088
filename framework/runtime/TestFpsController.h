#pragma once
// An on-screen test panel for the frame rate: buttons that drive FramerateManager (Run, Idle,
// and the two rates down and up by one) and green labels that show its state, refreshed every
// frame. Creating it counts as one Run.

#include <array>
#include <cstdint>

#include "framework/runtime/CSingleton.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace CUtility {

class TestFpsController : public CSingleton<TestFpsController> {
public:
    static constexpr std::string_view kTypeName = "CUtility.TestFpsController";

    struct Style {
        int fontSize = 14;
    };
    Style buttonStyle;
    Style labelStyle;

    std::int32_t fps() const { return _fps; }
    std::int32_t counter() const { return _counter; }
    // The panel's buttons in order: "Run", "Idle", "Run -", "Run +", "Idle -", "Idle +".
    engine::ui::Button* button(std::size_t index) const { return _buttons[index].get(); }
    // The labels in order: run count, current frame rate, minimum and maximum.
    engine::ui::Text* label(std::size_t index) const { return _labels[index].get(); }

protected:
    void init() override;
    void Update() override;
    void LateUpdate() override;  // the labels, once per frame like an immediate-mode pass

private:
    void build();

    float _timer = 0;
    std::int32_t _counter = 0;
    std::int32_t _fps = 0;
    std::array<engine::Ref<engine::ui::Button>, 6> _buttons;
    std::array<engine::Ref<engine::ui::Text>, 3> _labels;
};

}  // namespace CUtility
