#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/layout/LayoutRebuilder.h"

namespace engine::ui {

namespace {

// Never destroyed: layout components unregister in their destructors, and a program that
// exits without shutting the engine down destroys the world's objects after this list.
// What it holds at exit is reachable, not leaked.
std::vector<LayoutWatch*>& watches() {
    union Immortal {
        std::vector<LayoutWatch*> list;
        Immortal() : list() {}
        ~Immortal() {}
    };
    static Immortal storage;
    return storage.list;
}

// Kept between frames so that the input step does not allocate once it has grown.
std::vector<InputEvent>& frameEvents() {
    static std::vector<InputEvent> events;
    return events;
}

long long& lastInputFrame() {
    static long long frame = 0;
    return frame;
}

}  // namespace

std::uint64_t HashFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void LayoutWatch::StartWatching() {
    if (std::find(watches().begin(), watches().end(), this) != watches().end()) return;
    UiSystem::EnsureHooks();
    watches().push_back(this);
}

LayoutWatch::~LayoutWatch() {
    std::erase(watches(), this);
}

void UiSystem::EnsureHooks() {
    static bool registered = false;
    EnsureInputHook();
    if (registered) return;
    registered = true;
    Engine::AddFrameHook(FramePhase::Render, [] { UpdateLayout(); });
}

void UiSystem::EnsureInputHook() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::AddFrameHook(FramePhase::PollPlatform, [] { ProcessInput(); });
}

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : Canvas::all())
        canvas->UpdateRootRect();
    for (LayoutWatch* w : watches()) {
        const std::uint64_t signature = w->layoutSignature();
        if (signature == w->_lastSignature) continue;
        w->_lastSignature = signature;
        w->MarkLayoutDirty();
    }
    if (!LayoutRebuilder::hasPending()) return;
    LayoutRebuilder::RebuildPending();
    // What the rebuild itself changed (a fitted size, a group's own rectangle) is laid out
    // already; only later changes call for another rebuild.
    for (LayoutWatch* w : watches())
        w->_lastSignature = w->layoutSignature();
}

void UiSystem::ProcessInput() {
    static bool dispatching = false;
    if (dispatching) return;  // a handler running frames of its own: their input waits
    // The frame count starting over means a new run: nothing is held any more.
    const long long frame = Time::frameCount();
    if (frame < lastInputFrame()) {
        const std::size_t keep = InputQueue::size();
        std::vector<InputEvent> queued;
        for (std::size_t i = 0; i < keep; ++i) {
            queued.push_back(*InputQueue::Peek());
            InputQueue::Pop();
        }
        Input::Reset();
        for (const auto& e : queued)
            InputQueue::Push(e);
    }
    lastInputFrame() = frame;

    // The whole frame's input first, then the controls: a handler reading Input sees every
    // finger where this frame left it, as a phone reports a frame's touches at once (a pinch
    // measures both fingers after both moved).
    Input::BeginFrame();
    std::vector<InputEvent>& accepted = frameEvents();
    accepted.clear();
    while (const InputEvent* next = InputQueue::Peek()) {
        const Input::Accept accept = Input::Apply(*next);
        if (accept == Input::Accept::NextFrame) break;
        if (accept == Input::Accept::Yes) accepted.push_back(*next);
        InputQueue::Pop();
    }
    bool laidOut = false;
    dispatching = true;
    struct Done {
        ~Done() { dispatching = false; }
    } done;
    for (const InputEvent& event : accepted) {
        EventSystem* es = EventSystem::current();
        if (!es || !es->isActiveAndEnabled()) continue;
        if (!laidOut) {
            // Pointers meet the controls where they are drawn.
            UpdateLayout();
            laidOut = true;
        }
        es->HandleInput(event);
    }
}

}  // namespace engine::ui
