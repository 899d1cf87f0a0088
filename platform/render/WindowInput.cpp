/*
 * Turns SDL events into the game's queued input events, one event per call to Handle. A position
 * goes through the mapping into canvas points, the remembered state is updated, and the result is
 * pushed onto InputQueue. That state outlives a single event: a wheel step is placed at the last
 * mouse position, a finger keeps its slot from press to release, and the button flag keeps presses
 * and releases alternating. Handle returns false for an event it drops, so the caller can tell
 * whether it was used.
 */
#include "platform/render/WindowInput.h"

#include <SDL.h>

#include <vector>

#include "platform/object/GameObject.h"
#include "platform/render/KeyboardNavigator.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputEvent.h"

namespace engine {

WindowInput::WindowInput() {
    // One tap is one press: no mouse events made from touches, no touches made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

KeyCode WindowInput::MapKey(SDL_Keycode key) {
    // SDL's letter codes run in sequence, so the offset from 'a' carries over: SDLK_c is 2 past
    // SDLK_a and gives A + 2. This needs KeyCode to keep its letters, digits and function keys in
    // unbroken runs too.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        // The Android back button, so back and Escape are one key to the game.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// SDL gives the mouse in window points while the letterbox is in output pixels. At pixelsPerPoint
// 2, the point (100, 50) becomes pixel (200, 100) before the box maps it.
Vector2 WindowInput::MouseToLogical(int x, int y, const InputMapping& m) const {
    return m.box.ToLogical(
        {static_cast<float>(x) * m.pixelsPerPoint, static_cast<float>(y) * m.pixelsPerPoint});
}

// Gives the pointer id of a finger, or -1. Only a press may take a new slot, so a finger that
// found all ten taken stays ignored through its moves and its release.
int WindowInput::FingerSlot(SDL_FingerID finger, bool allocate) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (_fingerUsed[i] && _fingers[i] == finger) return i;
    if (!allocate) return -1;
    // The lowest free id: the first finger down is pointer 0, as the mouse is.
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!_fingerUsed[i]) {
            _fingerUsed[i] = true;
            _fingers[i] = finger;
            return i;
        }
    }
    return -1;
}

void WindowInput::UpdateHover(Vector2 logical) {
    ui::EventSystem* es = ui::EventSystem::current();
    if (!es) {
        _hovered.reset();
        return;
    }
    ui::PointerEventData probe(es);
    probe.position = logical;
    static std::vector<ui::RaycastResult> hits;
    es->RaycastAll(probe, hits);
    // The first hit counts as the hovered object; hitting nothing clears it.
    _hovered = hits.empty() ? nullptr : hits.front().gameObject.get();
}

bool WindowInput::Handle(const SDL_Event& event, const InputMapping& m) {
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            _mouse = MouseToLogical(event.motion.x, event.motion.y, m);
            UpdateHover(_mouse);
            // Moves matter to the game only while pressed (drags) or for the pointer's place.
            InputQueue::Push(InputEvent::PointerMove(_mouse, 0));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            _mouse = MouseToLogical(event.button.x, event.button.y, m);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A second press without a release between is dropped as well, so the queue sees downs
            // and ups in turn. The mouse position has already been updated by then.
            if (down == _mouseDown) return false;  // a release without a press (focus clicks)
            _mouseDown = down;
            if (down) _focusVisible = false;
            InputQueue::Push(down ? InputEvent::PointerDown(_mouse, 0)
                                  : InputEvent::PointerUp(_mouse, 0));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
            float dx = event.wheel.preciseX, dy = event.wheel.preciseY;
            // With flipped ("natural") scrolling SDL reports the opposite signs; negating them
            // gives one direction on every system.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            InputQueue::Push(InputEvent::Scroll(_mouse, {dx, dy}));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = FingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) return false;
            // Finger positions are fractions of the window, so they scale by the output size and
            // need no pixelsPerPoint: 0.5 across 1080 pixels is pixel 540.
            const Vector2 logical =
                m.box.ToLogical({event.tfinger.x * static_cast<float>(m.outputWidth),
                                 event.tfinger.y * static_cast<float>(m.outputHeight)});
            if (event.type == SDL_FINGERDOWN) {
                _focusVisible = false;
                // A finger does not hover, so the tint left by the mouse goes away.
                _hovered.reset();
                InputQueue::Push(InputEvent::PointerDown(logical, slot));
            } else if (event.type == SDL_FINGERMOTION) {
                InputQueue::Push(InputEvent::PointerMove(logical, slot));
            } else {
                // The slot is free for the next finger from here on, while this release still
                // carries its number.
                _fingerUsed[slot] = false;
                InputQueue::Push(InputEvent::PointerUp(logical, slot));
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = MapKey(event.key.keysym.sym);
            if (key == KeyCode::None) return false;
            if (event.type == SDL_KEYDOWN) {
                if (key == KeyCode::Tab || key == KeyCode::UpArrow || key == KeyCode::DownArrow ||
                    key == KeyCode::LeftArrow || key == KeyCode::RightArrow) {
                    // Focus moves at once, and the key is still queued below, so the game sees it
                    // too. Key repeats come through here as well, so a held arrow keeps moving the
                    // focus.
                    if (KeyboardNavigator::Navigate(key, (event.key.keysym.mod & KMOD_SHIFT) != 0))
                        _focusVisible = true;
                }
                InputQueue::Push(InputEvent::KeyDown(key, event.key.repeat != 0));
            } else {
                InputQueue::Push(InputEvent::KeyUp(key));
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
