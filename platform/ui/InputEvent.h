#pragma once
// Raw input as the platform reports it, queued for the next frame: pointer presses, moves and
// releases (mouse or fingers, by pointer id), scroll wheel steps and keys. Positions are in
// logical screen pixels (Screen::width() x Screen::height()) with the origin at the bottom
// left; the window backend converts from window pixels.
//
// The window backend and the test driver push; the frame loop's input step drains the queue
// at the start of each frame (see Input).

#include <cstddef>

#include "platform/math/Vector.h"
#include "platform/ui/KeyCode.h"

namespace engine {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Scroll, KeyDown, KeyUp };

    Type type = Type::PointerMove;
    int pointerId = 0;  // 0: the mouse or the first finger
    Vector2 position;
    Vector2 scrollDelta;
    KeyCode key = KeyCode::None;
    bool repeat = false;  // a key held down and repeated by the system

    static InputEvent PointerDown(Vector2 position, int pointerId = 0) {
        return {Type::PointerDown, pointerId, position, {}, KeyCode::None, false};
    }
    static InputEvent PointerMove(Vector2 position, int pointerId = 0) {
        return {Type::PointerMove, pointerId, position, {}, KeyCode::None, false};
    }
    static InputEvent PointerUp(Vector2 position, int pointerId = 0) {
        return {Type::PointerUp, pointerId, position, {}, KeyCode::None, false};
    }
    static InputEvent Scroll(Vector2 position, Vector2 delta) {
        return {Type::Scroll, 0, position, delta, KeyCode::None, false};
    }
    static InputEvent KeyDown(KeyCode key, bool repeat = false) {
        return {Type::KeyDown, 0, {}, {}, key, repeat};
    }
    static InputEvent KeyUp(KeyCode key) { return {Type::KeyUp, 0, {}, {}, key, false}; }

    bool isPointer() const { return type != Type::KeyDown && type != Type::KeyUp; }
};

class InputQueue {
public:
    static void Push(const InputEvent& event);
    static std::size_t size();
    static void Clear();

    // The frame loop's side: the oldest event, or nullptr.
    static const InputEvent* Peek();
    static void Pop();
};

}  // namespace engine
