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

std::vector<LayoutWatch*>& watches() {
    static std::vector<LayoutWatch*> list;
    return list;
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
    if (LayoutRebuilder::hasPending()) LayoutRebuilder::RebuildPending();
}

void UiSystem::ProcessInput() {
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

    Input::BeginFrame();
    bool laidOut = false;
    while (const InputEvent* next = InputQueue::Peek()) {
        const Input::Accept accept = Input::Apply(*next);
        if (accept == Input::Accept::NextFrame) break;
        const InputEvent event = *next;
        InputQueue::Pop();
        if (accept != Input::Accept::Yes) continue;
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
