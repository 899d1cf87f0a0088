#pragma once
// Small builders for panels laid out in code on the portrait canvas (1080 x 1920 layout
// units, origin at the bottom left): rectangles by anchors, labels whose text may be a
// language key ("{hud_gold}"), images and buttons with a label.

#include <string>
#include <string_view>

#include "platform/math/Vector.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace zuUiLayoutKit {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

// The colours every screen shares: dialog windows, the dimmed backdrop behind them, the main
// action button and the quieter secondary one.
inline constexpr engine::Color kWindowColor{0.16f, 0.17f, 0.24f, 1};
inline constexpr engine::Color kDimColor{0, 0, 0, 0.6f};
inline constexpr engine::Color kButtonColor{0.25f, 0.45f, 0.85f, 1};
inline constexpr engine::Color kQuietButtonColor{0.35f, 0.36f, 0.42f, 1};

// A rectangle whose bottom-left corner sits at (x, y) of its parent's rectangle.
engine::GameObject* Rect(std::string name, engine::GameObject* parent, engine::Rect rect);
// A rectangle that fills its parent, less the insets.
engine::GameObject* Fill(std::string name, engine::GameObject* parent, float inset = 0);
// A rectangle whose edges stay these distances inside its parent's, however large the parent.
engine::GameObject* Inset(std::string name, engine::GameObject* parent, float left, float bottom,
                          float right, float top);
// Keeps a rectangle made by Rect in a parent designed parentHeight tall at its distance from
// the parent's top when the parent is shorter (a notch takes the top of the screen).
void PinToTop(engine::GameObject* object, float parentHeight);
// A rectangle across the parent's width at its top (or bottom), of the given height.
engine::GameObject* TopStrip(std::string name, engine::GameObject* parent, float height);
engine::GameObject* BottomStrip(std::string name, engine::GameObject* parent, float height,
                                float fromBottom = 0);

// The text of a language key in braces, or the text itself.
std::string Translate(std::string_view textOrKey);

// A label filling a new rectangle; text may be a language key.
engine::ui::Text* Label(std::string name, engine::GameObject* parent, engine::Rect rect,
                        std::string_view textOrKey, int fontSize,
                        engine::Color color = engine::Color::white());
engine::ui::Image* Image(std::string name, engine::GameObject* parent, engine::Rect rect,
                         engine::Color color);
// A button with its background and a centred label child "Label".
engine::ui::Button* Button(std::string name, engine::GameObject* parent, engine::Rect rect,
                           std::string_view textOrKey, int fontSize, engine::Color background);

}  // namespace zuUiLayoutKit
