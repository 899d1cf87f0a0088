#pragma once
// A modal panel drawn over the whole game: its own screen canvas at a high sorting order, a
// dimmed backdrop that takes every press meant for the controls beneath, and a centred panel
// that labels and buttons are added to. One button is the default: it holds the keyboard
// focus, so Enter presses it; Escape presses the cancel button. The panel's object outlives
// scene changes and is destroyed with the panel.

#include <functional>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace engine {

// A text key to the player's text; empty or the key itself when there is none.
using TextLookup = std::function<std::string(std::string_view key)>;

// The text of `key`, or `fallback` when the lookup has none.
std::string LookupText(const TextLookup& lookup, std::string_view key, std::string_view fallback);

class OverlayPanel {
public:
    static constexpr int kSortingOrder = 30000;

    // `name` names the canvas object ("Purchase Overlay"); the panel is `size` canvas units.
    OverlayPanel(std::string name, Vector2 size);
    ~OverlayPanel();
    OverlayPanel(const OverlayPanel&) = delete;
    OverlayPanel& operator=(const OverlayPanel&) = delete;

    // A label across the panel's width, `top` units below its top edge.
    ui::Text* AddLabel(std::string name, float top, float height, int fontSize, std::string text);
    // A coloured block across the panel's width, placed as a label is.
    ui::Image* AddBlock(std::string name, float top, float height, Color color);
    // A button of `size` whose centre is `centre` (from the panel's centre).
    ui::Button* AddButton(std::string name, Vector2 centre, Vector2 size, Color color,
                          std::string text, std::function<void()> onClick);
    // Focused while the panel shows (Enter presses it).
    void SetDefault(ui::Button* button);
    // Pressed by Escape.
    void SetCancel(std::function<void()> onCancel);

    // False once something else destroyed the object (a world reset).
    bool alive() const { return static_cast<bool>(_root); }
    GameObject* root() const { return _root.get(); }

private:
    GameObject* addRow(std::string name, float top, float height);

    Ref<GameObject> _root;
    Ref<GameObject> _panel;
};

}  // namespace engine
