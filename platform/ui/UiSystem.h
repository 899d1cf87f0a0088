#pragma once
// The user interface's steps in the frame loop, registered on first use (they survive
// Engine::Initialize, which keeps hooks):
//   PollPlatform: drains the InputQueue into Input and the current event system;
//   Render: UpdateLayout, so what is drawn is laid out.
// The window's renderer may also call UpdateLayout before drawing; it is cheap when nothing
// changed.
//
// What the renderer draws from (all state, nothing here draws): Canvas::all() by render mode
// and effectiveSortingOrder; beneath each canvas, in hierarchy order (parents first, siblings
// in order), the enabled Graphics of active objects: Image (sprite, type, fill), Text (text,
// font, size, alignment); each with color(), inheritedAlpha() and GetClipRect(); a Selectable's
// currentSelectionState() for its tint. SpriteRenderers of active objects by sorting layer and
// order. The window pushes its events into the InputQueue in logical screen pixels.

#include <cstdint>

namespace engine::ui {

// A layout component whose settings are compared each frame: a change (of its settings, its
// children or its size) marks its layout for a rebuild.
class LayoutWatch {
public:
    LayoutWatch() = default;
    virtual ~LayoutWatch();
    LayoutWatch(const LayoutWatch&) = delete;
    LayoutWatch& operator=(const LayoutWatch&) = delete;

    virtual std::uint64_t layoutSignature() const = 0;
    virtual void MarkLayoutDirty() = 0;

protected:
    // From the component's Awake, once it sits on its object.
    void StartWatching();

private:
    friend class UiSystem;
    std::uint64_t _lastSignature = 0;
};

class UiSystem {
public:
    static void EnsureHooks();
    static void EnsureInputHook();

    // Root canvases onto the screen, changed layouts rebuilt.
    static void UpdateLayout();
    // The frame's input: queued events into Input and the current event system.
    static void ProcessInput();
};

// Mixes values into a signature.
inline std::uint64_t HashMix(std::uint64_t seed, std::uint64_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}
std::uint64_t HashFloat(float value);

}  // namespace engine::ui
