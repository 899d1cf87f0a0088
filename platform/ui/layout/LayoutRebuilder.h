#pragma once
// Runs layout where something changed. A change marks the topmost rectangle of the chain of
// layout groups above it (or the rectangle itself when it has a layout controller); the marked
// roots are rebuilt before the frame is drawn and before pointer input is dispatched.
// Rebuild order: horizontal inputs (bottom up), horizontal controllers (top down), then the
// same vertically, so heights can depend on the widths just set.

namespace engine {
class RectTransform;
}

namespace engine::ui {

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform& rect);
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // The marked roots, once each; marks made meanwhile wait for the next call.
    static void RebuildPending();
    static bool hasPending();

    // The input pass of one axis over a rectangle and the layout beneath it.
    static void CalculateInputs(RectTransform& rect, int axis);
};

}  // namespace engine::ui
