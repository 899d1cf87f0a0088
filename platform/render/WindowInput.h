#pragma once
// The window's input into the game's InputQueue: mouse (left button) and fingers as pointers,
// the wheel as scroll steps, keys with Escape as the back key; positions mapped from window
// points through the letterbox into logical canvas points (origin bottom left). Touches come
// once: SDL's mouse events synthesised from touches are dropped. Tab and the arrows move
// keyboard focus; a pointer press hides its outline again. The control under the mouse is
// kept for the hover tint.

#include <array>

#include <SDL_events.h>

#include "platform/object/Object.h"
#include "platform/render/Letterbox.h"
#include "platform/ui/KeyCode.h"

namespace engine {

class GameObject;

struct InputMapping {
    Letterbox box;             // in output pixels
    float pixelsPerPoint = 1;  // output pixels per window point (high-DPI windows)
    int outputWidth = 1080;    // output pixels, for finger positions (fractions of the window)
    int outputHeight = 1920;
};

class WindowInput {
public:
    WindowInput();
    // True when the event was input (and queued, or used for navigation).
    bool Handle(const SDL_Event& event, const InputMapping& mapping);

    GameObject* hovered() const { return _hovered.get(); }
    bool focusVisible() const { return _focusVisible; }

    static KeyCode MapKey(SDL_Keycode key);

private:
    Vector2 MouseToLogical(int x, int y, const InputMapping& m) const;
    int FingerSlot(SDL_FingerID finger, bool allocate);
    void UpdateHover(Vector2 logical);

    static constexpr int kMaxFingers = 10;
    std::array<SDL_FingerID, kMaxFingers> _fingers{};
    std::array<bool, kMaxFingers> _fingerUsed{};
    Vector2 _mouse;
    bool _mouseDown = false;
    Ref<GameObject> _hovered;
    bool _focusVisible = false;
};

}  // namespace engine
