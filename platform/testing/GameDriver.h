#pragma once
// Plays the headless game the way a player does, for integration tests and the balance
// simulator: it finds controls by their object path ("Canvas/pnGame/pnShop/btnBuy", from a root
// object of a loaded scene) or by name, and acts only through the input queue and the event
// system: a press and release at the centre of the control's on-screen rectangle, a drag, a
// slider drag, a scroll, a key. So it cannot press what a player could not: a disabled
// control, one covered by a pop-up, one scrolled out of view (clipped by its viewport) or off
// the screen, or any control while pointer input is blocked (a panel transition).
//
// Every action runs the frames it needs (one for the press, one for the release) and answers
// whether it reached the control, with the reason when it did not:
//
//   engine::GameDriver driver;
//   auto outcome = driver.Click("Canvas/Panel/Buy");
//   EXPECT_TRUE(outcome) << outcome.detail;
//   EXPECT_EQ(driver.ReadText("Canvas/Panel/Gold"), "1,000");
//
// It also drives time and the application: frames, seconds, pause and resume, quit, and time
// away (the wall clock moved forward without frames).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"
#include "platform/ui/KeyCode.h"

namespace engine::ui {
class EventSystem;
}

namespace engine {

class GameDriver {
public:
    struct Outcome {
        bool ok = false;
        std::string detail;
        explicit operator bool() const { return ok; }
    };

    // pointerId: the finger it uses (0: the mouse or first finger).
    explicit GameDriver(int pointerId = 0) : _pointerId(pointerId) {}

    GameObject* Find(std::string_view pathOrName) const;
    template <class T>
    T* FindComponent(std::string_view pathOrName) const {
        GameObject* object = Find(pathOrName);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // A press and a release at the centre of the control: ok when the control took the click.
    Outcome Click(std::string_view pathOrName);
    // Press at the centre, move by screenDelta in steps (a frame each), release: ok when a drag
    // started on the control or on a drag handler above it (a scroll view around an entry).
    Outcome Drag(std::string_view pathOrName, Vector2 screenDelta, int steps = 8);
    // Two fingers (this driver's and the next pointer id) pressed either side of the control's
    // centre, fromSpread apart (the first at centre - spread / 2), moved in steps (a frame
    // each, both fingers every frame) until toSpread apart, released together: ok when a drag
    // started on the control or on a drag handler above it. Needs multi-touch on.
    Outcome Pinch(std::string_view pathOrName, Vector2 fromSpread, Vector2 toSpread, int steps = 8);
    // Grabs the slider's handle (or presses its track at the current value) and drags to where
    // `value` lies: ok when the slider then holds that value.
    Outcome DragSlider(std::string_view pathOrName, float value, int steps = 8);
    // One wheel step over the control.
    Outcome Scroll(std::string_view pathOrName, Vector2 delta);
    // Down, a frame, up, a frame.
    void PressKey(KeyCode key);
    void PressBack() { PressKey(KeyCode::Escape); }

    // The text of the label on the object (or the first label beneath it).
    std::optional<std::string> ReadText(std::string_view pathOrName) const;
    // The control's rectangle on the screen, as last laid out.
    std::optional<Rect> ScreenRect(std::string_view pathOrName) const;
    bool IsShown(std::string_view pathOrName) const;

    void RunFrames(int count);
    // Frames for this many seconds of real (unscaled) time.
    void RunFor(double seconds);
    // Frames until the condition holds; false if it still does not after timeoutSeconds.
    bool RunUntil(const std::function<bool()>& condition, double timeoutSeconds);

    void Pause();
    void Resume();
    void Quit();
    // Time away: the wall clock and the monotonic clock move on, no frames run.
    void AdvanceWallClock(double seconds);
    // Pause, time away, resume.
    void PauseFor(double seconds);

private:
    // Finds the control and the point a player would press: its centre on the screen. nullopt
    // with the reason in failure when there is none (missing, hidden, off the screen).
    std::optional<Vector2> aim(std::string_view name, GameObject*& found, Outcome& failure) const;
    std::string describeAt(Vector2 screen) const;
    // After a gesture: the reason when the drag that began did not reach the control or a
    // drag handler above it; nullopt when it did.
    std::optional<Outcome> dragFailure(const ui::EventSystem* es, std::uint64_t before,
                                       std::string_view pathOrName, Vector2 at,
                                       std::string_view gesture) const;

    int _pointerId;
};

}  // namespace engine
