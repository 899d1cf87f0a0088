/*
 * Keeps keys, pointers and queued events in one static state that the queries read. A frame runs
 * in order: BeginFrame clears the one-frame flags and removes released pointers, then queued
 * events go through Apply, which changes the state or answers Dropped or NextFrame. Peek leaves an
 * event in the queue until Pop, so one answered NextFrame can stay at the front for the following
 * frame. Pointer 0 doubles as mouse button 0 and as the mouse position.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <array>
#include <deque>

#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

struct KeyState {
    bool held = false;
    bool down = false;  // this frame
    bool up = false;    // this frame
    bool used = false;  // taken by a control until released
};

struct Pointer {
    int id = 0;
    Vector2 position;
    Vector2 delta;
    TouchPhase phase = TouchPhase::Began;
    bool held = true;
    bool downThisFrame = true;
    bool upThisFrame = false;
};

struct State {
    std::array<KeyState, static_cast<std::size_t>(KeyCode::Count)> keys{};
    std::vector<Pointer> pointers;  // held ones, and those released this frame
    Vector2 mouse;
    bool multiTouch = false;
    std::deque<InputEvent> queue;
};

State& state() {
    static State s;
    return s;
}

KeyState* key(KeyCode code) {
    const auto i = static_cast<std::size_t>(code);
    // A code outside the table gives nullptr, which the queries read as not pressed and Apply
    // drops.
    return i < state().keys.size() ? &state().keys[i] : nullptr;
}

Pointer* find(int id) {
    for (auto& p : state().pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

}  // namespace

void InputQueue::Push(const InputEvent& event) {
    ui::UiSystem::EnsureInputHook();
    state().queue.push_back(event);
}
std::size_t InputQueue::size() {
    return state().queue.size();
}
void InputQueue::Clear() {
    state().queue.clear();
}
const InputEvent* InputQueue::Peek() {
    return state().queue.empty() ? nullptr : &state().queue.front();
}
void InputQueue::Pop() {
    if (!state().queue.empty()) state().queue.pop_front();
}

bool Input::GetKey(KeyCode code) {
    const KeyState* k = key(code);
    return k && k->held && !k->used;
}
bool Input::GetKeyDown(KeyCode code) {
    const KeyState* k = key(code);
    return k && k->down && !k->used;
}
bool Input::GetKeyUp(KeyCode code) {
    const KeyState* k = key(code);
    return k && k->up && !k->used;
}
void Input::UseKey(KeyCode code) {
    // An idle key cannot be taken: BeginFrame clears the mark only after a release, so it would
    // hide the whole next press.
    if (KeyState* k = key(code); k && (k->held || k->up)) k->used = true;
}
bool Input::anyKey() {
    const auto& keys = state().keys;
    // Taken keys still count here, unlike in GetKey.
    return std::any_of(keys.begin(), keys.end(), [](const KeyState& k) { return k.held; }) ||
           std::any_of(state().pointers.begin(), state().pointers.end(),
                       [](const Pointer& p) { return p.held; });
}

Vector2 Input::mousePosition() {
    if (const Pointer* p = find(0)) return p->position;
    return state().mouse;
}
bool Input::GetMouseButton(int button) {
    const Pointer* p = button == 0 ? find(0) : nullptr;
    return p && p->held;
}
bool Input::GetMouseButtonDown(int button) {
    const Pointer* p = button == 0 ? find(0) : nullptr;
    return p && p->downThisFrame;
}
bool Input::GetMouseButtonUp(int button) {
    const Pointer* p = button == 0 ? find(0) : nullptr;
    return p && p->upThisFrame;
}

int Input::touchCount() {
    return static_cast<int>(state().pointers.size());
}

Touch Input::GetTouch(int index) {
    const auto& pointers = state().pointers;
    // An index out of range gives a default Touch, whose finger id 0 looks like the first pointer,
    // so compare with touchCount first.
    if (index < 0 || index >= static_cast<int>(pointers.size())) return {};
    const Pointer& p = pointers[static_cast<std::size_t>(index)];
    return {p.id, p.position, p.delta, p.phase};
}

bool Input::multiTouchEnabled() {
    return state().multiTouch;
}
void Input::set_multiTouchEnabled(bool enabled) {
    state().multiTouch = enabled;
}

void Input::BeginFrame() {
    auto& s = state();
    for (auto& k : s.keys) {
        // The mark outlasts the release frame, so GetKeyUp is hidden along with the press.
        if (k.up) k.used = false;
        k.down = k.up = false;
    }
    // Pointers released in the last frame leave only now, after a frame of being readable as
    // Ended.
    std::erase_if(s.pointers, [](const Pointer& p) { return !p.held; });
    for (auto& p : s.pointers) {
        p.phase = TouchPhase::Stationary;
        p.delta = {};
        p.downThisFrame = p.upThisFrame = false;
    }
}

Input::Accept Input::Apply(const InputEvent& event) {
    auto& s = state();
    switch (event.type) {
        case InputEvent::Type::KeyDown: {
            KeyState* k = key(event.key);
            if (!k || k->held || event.repeat) return Accept::Dropped;
            // Reached when the key has already gone down and up this frame; a second press would
            // merge with the first.
            if (k->down) return Accept::NextFrame;
            k->held = k->down = true;
            return Accept::Yes;
        }
        case InputEvent::Type::KeyUp: {
            KeyState* k = key(event.key);
            if (!k || !k->held) return Accept::Dropped;
            // For a key held from before, up, down, up in one frame takes the first two events and
            // leaves the last up for the next frame.
            if (k->up) return Accept::NextFrame;
            k->held = false;
            k->up = true;
            return Accept::Yes;
        }
        case InputEvent::Type::PointerDown: {
            if (Pointer* p = find(event.pointerId)) {
                if (p->held) return Accept::Dropped;
                return Accept::NextFrame;  // released this frame: the new press starts the next one
            }
            // A pointer released this frame no longer counts, so another finger may go down in the
            // same frame even with multi-touch off.
            const bool othersHeld = std::any_of(s.pointers.begin(), s.pointers.end(),
                                                [](const Pointer& p) { return p.held; });
            if (othersHeld && !s.multiTouch) return Accept::Dropped;
            Pointer p;
            p.id = event.pointerId;
            p.position = event.position;
            s.pointers.push_back(p);
            if (event.pointerId == 0) s.mouse = event.position;
            return Accept::Yes;
        }
        case InputEvent::Type::PointerMove: {
            // The mouse position follows a move without a press too, although the event is then
            // dropped.
            if (event.pointerId == 0) s.mouse = event.position;
            Pointer* p = find(event.pointerId);
            if (!p || !p->held) return Accept::Dropped;
            // Moves add up within a frame: x from 10 to 14 and then to 20 gives 4 + 6 = 10.
            p->delta += event.position - p->position;
            p->position = event.position;
            // Began is kept for the whole frame, so a touch that lands and moves at once is still
            // seen as new.
            if (p->phase != TouchPhase::Began) p->phase = TouchPhase::Moved;
            return Accept::Yes;
        }
        case InputEvent::Type::PointerUp: {
            Pointer* p = find(event.pointerId);
            if (!p || !p->held) return Accept::Dropped;
            p->delta += event.position - p->position;
            p->position = event.position;
            p->held = false;
            p->upThisFrame = true;
            p->phase = TouchPhase::Ended;
            if (event.pointerId == 0) s.mouse = event.position;
            return Accept::Yes;
        }
        case InputEvent::Type::Scroll:
            return Accept::Yes;
    }
    return Accept::Dropped;
}

void Input::Reset() {
    auto& s = state();
    // The multi-touch setting is not touched by a reset.
    s.keys = {};
    s.pointers.clear();
    s.mouse = {};
    s.queue.clear();
}

}  // namespace engine
