/*
 * Turns a player's gestures into queued input events and engine frames, then judges what came of
 * them. A gesture first aims at the object, and a failed aim returns before any input is queued.
 * Click, drag and pinch note the serial of the last recorded click or begun drag beforehand,
 * because only a changed serial proves that this gesture was the one recorded; a slider is judged
 * by the value it ends with. The frames may destroy anything, so objects are looked up again by
 * name or held through Ref once they have run.
 */
#include "platform/testing/GameDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/object/World.h"
#include "platform/scene/Scene.h"
#include "platform/time/Clock.h"
#include "platform/time/Time.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/RectUtility.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

GameDriver::Outcome Fail(std::string detail) {
    return {false, std::move(detail)};
}
GameDriver::Outcome Pass(std::string detail) {
    return {true, std::move(detail)};
}

// "'name' rest". Built by appending: g++ 12 at -O3 warns falsely about "'" + std::string.
std::string Quoted(std::string_view name, std::string_view rest) {
    std::string out;
    out.reserve(name.size() + rest.size() + 2);
    out.push_back('\'');
    out.append(name);
    out.push_back('\'');
    out.append(rest);
    return out;
}

Rect ScreenBounds() {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::string Point(Vector2 p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f)", p.x, p.y);
    return buffer;
}

// Roots of the loaded scenes come before those of the persistent scene, so on equal names the
// loaded scene's object is found first.
std::vector<GameObject*> Roots() {
    std::vector<GameObject*> roots;
    World& world = World::Get();
    for (const auto& scene : world.scenes()) {
        for (GameObject* root : scene->GetRootGameObjects())
            roots.push_back(root);
    }
    for (GameObject* root : world.persistentScene().GetRootGameObjects())
        roots.push_back(root);
    return roots;
}

// Compares ids instead of pointers, so a handler that has since been destroyed can still be
// matched. The target itself counts, then each parent: a click on a label inside a button passes
// because the button's id turns up one step above.
bool IsSelfOrAncestor(std::uint64_t handlerId, const GameObject& target) {
    for (const GameObject* o = &target; o; o = o->parent()) {
        if (o->instanceId() == handlerId) return true;
    }
    return false;
}

// The point of the slider's drag area where a normalized value lies, on the screen.
Vector2 SliderPoint(const ui::Slider& slider, float normalized, const Camera* camera) {
    RectTransform& area = slider.dragArea();
    const Rect r = area.rect();
    // A reversed slider runs from the far end. With r.x = -100 and a width of 200, a normalized
    // 0.25 lies at x = -50, but reversed t is 0.75 and the point lies at x = 50.
    const float t = slider.reversed() ? 1 - normalized : normalized;
    // Starting from the centre keeps the point in the middle of the track on the axis that the
    // slider does not use.
    Vector2 local = r.center();
    if (slider.axis() == 0)
        local.x = r.x + t * r.width;
    else
        local.y = r.y + t * r.height;
    return ui::RectUtility::WorldToScreen(camera, area.TransformPoint(local));
}

}  // namespace

// Splits at the first slash: "Canvas/Panel/Buy" looks for a root "Canvas" and then for "Panel/Buy"
// beneath it. Without a slash the whole text is the root's name.
GameObject* GameDriver::Find(std::string_view pathOrName) const {
    const auto slash = pathOrName.find('/');
    const std::string_view rootName = pathOrName.substr(0, slash);
    for (GameObject* root : Roots()) {
        // An object already asked to be destroyed is passed over, so a replacement of the same
        // name is found in its place.
        if (root->destroyRequested() || root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        // A root with the right name but without the rest of the path does not end the search; the
        // next root of that name is tried.
        if (GameObject* found = root->FindChild(pathOrName.substr(slash + 1))) return found;
    }
    // Only a bare name falls back to the search beyond the roots. A path has to begin at a root,
    // otherwise the answer is null.
    if (slash == std::string_view::npos) return GameObject::Find(pathOrName);
    return nullptr;
}

// False for a missing object as well as for one that is inactive, itself or through a parent.
bool GameDriver::IsShown(std::string_view pathOrName) const {
    const GameObject* object = Find(pathOrName);
    return object && object->activeInHierarchy();
}

std::optional<Rect> GameDriver::ScreenRect(std::string_view pathOrName) const {
    const GameObject* object = Find(pathOrName);
    if (!object || !object->rectTransform()) return std::nullopt;
    // Brings the layout up to date before the rectangle is read, since no frame runs here to do
    // it.
    ui::UiSystem::UpdateLayout();
    return ui::RectUtility::ScreenRect(*object->rectTransform(),
                                       ui::RectUtility::EventCameraFor(*object));
}

// No value means no object or no label; a label without text gives an empty string instead.
std::optional<std::string> GameDriver::ReadText(std::string_view pathOrName) const {
    const GameObject* object = Find(pathOrName);
    if (!object) return std::nullopt;
    const ui::Text* text = object->GetComponent<ui::Text>();
    if (!text) text = object->GetComponentInChildren<ui::Text>(true);
    if (!text) return std::nullopt;
    return text->text();
}

// The reason given is the first check that fails: existence, activity, rectangle, position. found
// may be set even when the aim fails, so callers use it only after success. Whether something
// covers the control is not tested here; that shows after the gesture, from where the event went.
std::optional<Vector2> GameDriver::aim(std::string_view name, GameObject*& found,
                                       Outcome& failure) const {
    found = Find(name);
    if (!found) {
        failure = Fail("no object '" + std::string(name) + "'");
        return std::nullopt;
    }
    const GameObject& target = *found;
    if (!target.activeInHierarchy()) {
        failure = Fail(Quoted(name, " is not shown"));
        return std::nullopt;
    }
    const RectTransform* rect = target.rectTransform();
    if (!rect) {
        failure = Fail(Quoted(name, " has no layout rectangle"));
        return std::nullopt;
    }
    // Where the last drawn frame shows it.
    ui::UiSystem::UpdateLayout();
    const Vector2 centre =
        ui::RectUtility::ScreenRect(*rect, ui::RectUtility::EventCameraFor(target)).center();
    // Only the centre counts: a control partly off the screen still passes while its centre is on
    // it.
    if (!ScreenBounds().Contains(centre)) {
        failure = Fail(Quoted(name, " is off the screen at ") + Point(centre));
        return std::nullopt;
    }
    return centre;
}

// Explains a failed gesture by casting at the point without sending input. It runs after the
// gesture's frames, so it describes what lies there now.
std::string GameDriver::describeAt(Vector2 screen) const {
    ui::EventSystem* es = ui::EventSystem::current();
    if (!es) return "there is no event system";
    if (es->pointerInputBlocked()) return "pointer input is blocked";
    ui::PointerEventData data(es);
    data.position = screen;
    std::vector<ui::RaycastResult> hits;
    es->RaycastAll(data, hits);
    if (hits.empty()) return "nothing takes the pointer at " + Point(screen);
    return Quoted(hits.front().gameObject->path(), " is on top at ") + Point(screen);
}

GameDriver::Outcome GameDriver::Click(std::string_view pathOrName) {
    const std::string name(pathOrName);
    Outcome failure;
    GameObject* target = nullptr;
    const auto at = aim(pathOrName, target, failure);
    if (!at) return failure;
    // Kept as a number because the click may destroy the object, and the pointer must not be
    // followed after the frames below.
    const std::uint64_t targetId = target->instanceId();
    Ref<ui::EventSystem> es = ui::EventSystem::current();
    if (!es) return Fail("there is no event system");
    const std::uint64_t before = es->lastClick().serial;

    InputQueue::Push(InputEvent::PointerDown(*at, _pointerId));
    Engine::RunFrame();
    InputQueue::Push(InputEvent::PointerUp(*at, _pointerId));
    Engine::RunFrame();

    if (!es) return Fail("the event system went away during the click on '" + name + "'");
    const auto& click = es->lastClick();
    // The click may have closed the panel, so this can be null. The id taken earlier then still
    // matches the recorded click, and a button that removes itself counts as reached.
    target = Find(pathOrName);
    if (click.serial == before) return Fail(Quoted(name, " was not clicked: ") + describeAt(*at));
    // Accepts the object that was aimed at, or whatever bears the name now, or a parent of it that
    // handled the click.
    const bool reached =
        click.targetId == targetId || (target && IsSelfOrAncestor(click.targetId, *target));
    if (!reached) {
        const std::string other =
            click.target ? click.target->path() : std::string("an object now gone");
        return Fail("the click at " + Point(*at) + " went to '" + other + "', not '" + name + "'");
    }
    // The click arrived at the right object, but its handler did not act on it.
    if (!click.used) return Fail(Quoted(name, " did not act on the click (not interactable)"));
    return Pass("clicked '" + name + "' at " + Point(*at));
}

GameDriver::Outcome GameDriver::Drag(std::string_view pathOrName, Vector2 screenDelta, int steps) {
    const std::string name(pathOrName);
    Outcome failure;
    GameObject* target = nullptr;
    const auto at = aim(pathOrName, target, failure);
    if (!at) return failure;
    Ref<ui::EventSystem> es = ui::EventSystem::current();
    if (!es) return Fail("there is no event system");
    const std::uint64_t before = es->lastBeginDrag().serial;
    // At least one move is needed, or the pointer would be released where it was pressed.
    steps = steps < 1 ? 1 : steps;

    InputQueue::Push(InputEvent::PointerDown(*at, _pointerId));
    Engine::RunFrame();
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start, not added to the last, so rounding does not
        // build up: a delta of 80 in 8 steps gives 10, 20 and so on to exactly 80.
        InputQueue::Push(InputEvent::PointerMove(
            *at + screenDelta * (static_cast<float>(i) / steps), _pointerId));
        Engine::RunFrame();
    }
    InputQueue::Push(InputEvent::PointerUp(*at + screenDelta, _pointerId));
    Engine::RunFrame();

    if (auto failed = dragFailure(es.get(), before, pathOrName, *at, "drag")) return *failed;
    const auto& drag = es->lastBeginDrag();
    return Pass("dragged '" + name + "' by " + Point(screenDelta) + " (handled by '" +
                (drag.target ? drag.target->path() : std::string()) + "')");
}

// Shared by drag and pinch; gesture is only the word for the messages. The event system is tested
// first because the later checks read from it. The control is looked up anew, and one that
// vanished during the gesture counts as not reached.
std::optional<GameDriver::Outcome> GameDriver::dragFailure(const ui::EventSystem* es,
                                                           std::uint64_t before,
                                                           std::string_view pathOrName, Vector2 at,
                                                           std::string_view gesture) const {
    const std::string name(pathOrName);
    if (!es)
        return Fail("the event system went away during the " + std::string(gesture) + " on '" +
                    name + "'");
    const auto& drag = es->lastBeginDrag();
    if (drag.serial == before) return Fail("no drag started on '" + name + "': " + describeAt(at));
    const GameObject* target = Find(pathOrName);
    if (!target || !IsSelfOrAncestor(drag.targetId, *target)) {
        const std::string other =
            drag.target ? drag.target->path() : std::string("an object now gone");
        return Fail("the " + std::string(gesture) + " went to '" + other + "', not '" + name +
                    "' or a handler above it");
    }
    return std::nullopt;
}

GameDriver::Outcome GameDriver::Pinch(std::string_view pathOrName, Vector2 fromSpread,
                                      Vector2 toSpread, int steps) {
    const std::string name(pathOrName);
    Outcome failure;
    GameObject* target = nullptr;
    const auto at = aim(pathOrName, target, failure);
    if (!at) return failure;
    // Checked before any finger goes down, so a refused pinch leaves no pointer pressed.
    if (!Input::multiTouchEnabled())
        return Fail("multi-touch is off: the second finger on '" + name + "' would be dropped");
    // Half the spread goes to each side. Around (400, 300), a spread of (100, 0) puts the fingers
    // at x = 350 and 450, and a spread of (200, 0) moves them to 300 and 500.
    const Vector2 from[2] = {*at - fromSpread * 0.5f, *at + fromSpread * 0.5f};
    const Vector2 to[2] = {*at - toSpread * 0.5f, *at + toSpread * 0.5f};
    // Checking the four end points is enough: the fingers move in straight lines, and a line
    // between two points of a rectangle stays inside it.
    for (const Vector2& p : {from[0], from[1], to[0], to[1]}) {
        if (!ScreenBounds().Contains(p))
            return Fail("a finger of the pinch on '" + name + "' would be off the screen at " +
                        Point(p));
    }
    Ref<ui::EventSystem> es = ui::EventSystem::current();
    if (!es) return Fail("there is no event system");
    const std::uint64_t before = es->lastBeginDrag().serial;
    steps = steps < 1 ? 1 : steps;
    // The second finger takes the next id, so another driver acting at the same time must not use
    // that one.
    const int fingers[2] = {_pointerId, _pointerId + 1};

    // Both presses are queued before the frame runs, so the fingers land together.
    for (int f = 0; f < 2; ++f)
        InputQueue::Push(InputEvent::PointerDown(from[f], fingers[f]));
    Engine::RunFrame();
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        for (int f = 0; f < 2; ++f)
            InputQueue::Push(InputEvent::PointerMove(Vector2::Lerp(from[f], to[f], t), fingers[f]));
        Engine::RunFrame();
    }
    for (int f = 0; f < 2; ++f)
        InputQueue::Push(InputEvent::PointerUp(to[f], fingers[f]));
    Engine::RunFrame();

    if (auto failed = dragFailure(es.get(), before, pathOrName, *at, "pinch")) return *failed;
    return Pass("pinched '" + name + "' from " + Point(fromSpread) + " to " + Point(toSpread));
}

GameDriver::Outcome GameDriver::DragSlider(std::string_view pathOrName, float value, int steps) {
    const std::string name(pathOrName);
    Outcome failure;
    GameObject* target = nullptr;
    // The aim serves only as a check that the control can be pressed; its point is dropped because
    // the drag starts at the handle.
    if (!aim(pathOrName, target, failure)) return failure;
    ui::Slider* slider = target->GetComponent<ui::Slider>();
    if (!slider) return Fail(Quoted(name, " is not a slider"));

    // The minimum may be larger than the maximum, and std::clamp needs its bounds in order.
    const float lo = std::min(slider->minValue(), slider->maxValue());
    const float hi = std::max(slider->minValue(), slider->maxValue());
    const float wanted = std::clamp(value, lo, hi);
    const float span = slider->maxValue() - slider->minValue();
    // The signed span keeps inverted ranges right: from 10 to 0, a wanted 4 gives (4 - 10) / -10 =
    // 0.6. An empty range would divide by zero, so it uses 0.
    const float normalized = span == 0 ? 0 : (wanted - slider->minValue()) / span;
    const Camera* camera = ui::RectUtility::EventCameraFor(*target);
    Vector2 start = SliderPoint(*slider, slider->normalizedValue(), camera);
    // A visible handle is grabbed where it is drawn; otherwise the press falls on the track at the
    // current value.
    if (RectTransform* handle = slider->handleRect();
        handle && handle->gameObject().activeInHierarchy()) {
        start = ui::RectUtility::ScreenRect(*handle, camera).center();
    }
    const Vector2 end = SliderPoint(*slider, normalized, camera);
    // The aim tested the centre of the whole control, while the handle may lie far from it, so its
    // own point is tested too.
    if (!ScreenBounds().Contains(start))
        return Fail("the handle of '" + name + "' is off the screen at " + Point(start));
    steps = steps < 1 ? 1 : steps;

    Ref<ui::Slider> watched = slider;
    InputQueue::Push(InputEvent::PointerDown(start, _pointerId));
    Engine::RunFrame();
    for (int i = 1; i <= steps; ++i) {
        InputQueue::Push(InputEvent::PointerMove(
            Vector2::Lerp(start, end, static_cast<float>(i) / steps), _pointerId));
        Engine::RunFrame();
    }
    InputQueue::Push(InputEvent::PointerUp(end, _pointerId));
    Engine::RunFrame();

    if (!watched) return Fail("the slider '" + name + "' went away during the drag");
    // A slider of whole numbers cannot hold 3.4, and landing on 3 is within the half step. Others
    // may miss by 1% of the range, 2 for a range of 200, but by no less than 0.001, so that tiny
    // ranges allow for rounding.
    const float tolerance =
        watched->wholeNumbers() ? 0.5f : std::max(1e-3f, std::fabs(span) * 0.01f);
    if (std::fabs(watched->value() - wanted) > tolerance) {
        return Fail("the slider '" + name + "' holds " + std::to_string(watched->value()) +
                    ", not " + std::to_string(wanted) + ": " + describeAt(start));
    }
    return Pass("dragged the slider '" + name + "' to " + std::to_string(watched->value()));
}

// Success means that the aim held and the event was sent; whether anything scrolled is left to the
// caller to check.
GameDriver::Outcome GameDriver::Scroll(std::string_view pathOrName, Vector2 delta) {
    const std::string name(pathOrName);
    Outcome failure;
    GameObject* target = nullptr;
    const auto at = aim(pathOrName, target, failure);
    if (!at) return failure;
    InputQueue::Push(InputEvent::Scroll(*at, delta));
    Engine::RunFrame();
    return Pass("scrolled over '" + name + "'");
}

// Press and release go into separate frames, so the key is down for a whole frame.
void GameDriver::PressKey(KeyCode key) {
    InputQueue::Push(InputEvent::KeyDown(key));
    Engine::RunFrame();
    InputQueue::Push(InputEvent::KeyUp(key));
    Engine::RunFrame();
}

void GameDriver::RunFrames(int count) {
    Engine::RunFrames(count);
}
void GameDriver::RunFor(double seconds) {
    Engine::RunFor(seconds);
}

// The condition is tested before the first frame, so one that already holds costs no frames, and
// it is tested once more after the frame that passes the deadline. Unscaled time keeps the
// deadline moving while the game's time scale is zero.
bool GameDriver::RunUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const double end = Time::unscaledTime() + timeoutSeconds;
    while (!condition()) {
        if (Time::unscaledTime() >= end) return false;
        Engine::RunFrame();
    }
    return true;
}

void GameDriver::Pause() {
    Engine::SendApplicationPause(true);
}
void GameDriver::Resume() {
    Engine::SendApplicationPause(false);
}
void GameDriver::Quit() {
    Engine::SendApplicationQuit();
}
void GameDriver::AdvanceWallClock(double seconds) {
    Clock::AdvanceWallClock(seconds);
}

// The order matters: the game hears of the pause before the clock jumps and of the resume after
// it, so the time away falls between the two calls.
void GameDriver::PauseFor(double seconds) {
    Pause();
    AdvanceWallClock(seconds);
    Resume();
}

}  // namespace engine
