#pragma once
// Moves keyboard focus over the controls the player can reach: Tab to the next in reading
// order (Shift+Tab back), arrows to the nearest in that direction. Reachable means active,
// interactable, on the screen and the topmost control at its own centre (not under a popup).
// Enter then submits through the event system.

#include "platform/math/Vector.h"
#include "platform/ui/KeyCode.h"

namespace engine::ui {
class Selectable;
}

namespace engine {

class KeyboardNavigator {
public:
    // Moves the focus for the key (Tab, arrows); false when the key does not navigate or
    // nothing is reachable.
    static bool Navigate(KeyCode key, bool backwards = false);
    // The control the pointer would reach at the centre of this one.
    static bool Reachable(const ui::Selectable& selectable, Vector2& centre);
};

}  // namespace engine
