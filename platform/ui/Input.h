#pragma once
// The input state of the current frame, fed from the InputQueue at the start of each frame:
// keys held, pressed and released this frame, the pointer (mouse) and the touches.
//
// A key changes state at most once per frame each way: a second press or release of the same
// key waits for the next frame, so a quick press and release is never lost and GetKeyUp is
// true on exactly one frame per release. System key repeats are not presses.
//
// With multi-touch off (the default) only the first pointer down counts; others are dropped
// until it is released.

#include <vector>

#include "platform/math/Vector.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Stationary;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // A control that answered this press takes it: the key reads as not held, pressed or
    // released until the frame after its release (a pop-up's Escape is not also the screen's).
    static void UseKey(KeyCode key);

    // The first pointer (mouse or first finger).
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Pointers down now (and those released this frame), in the order they went down.
    static int touchCount();
    static Touch GetTouch(int index);

    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool enabled);

    // The frame loop's input step.
    enum class Accept { Yes, Dropped, NextFrame };
    static void BeginFrame();
    static Accept Apply(const InputEvent& event);
    // Everything released and forgotten (a new run).
    static void Reset();
};

}  // namespace engine
