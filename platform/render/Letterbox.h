#pragma once
// The portrait logical canvas fitted into the window's pixels: the largest scale that shows
// all of it, centred, the rest black bars. Logical points have their origin at the bottom
// left, window pixels at the top left.

#include <algorithm>

#include "platform/math/Vector.h"

namespace engine {

struct Letterbox {
    float scale = 1;
    float offsetX = 0;  // window pixels left of the canvas
    float offsetY = 0;  // window pixels above it
    float logicalWidth = 1080;
    float logicalHeight = 1920;

    static Letterbox Fit(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
        Letterbox box;
        box.logicalWidth = static_cast<float>(logicalWidth);
        box.logicalHeight = static_cast<float>(logicalHeight);
        if (logicalWidth <= 0 || logicalHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
            return box;
        box.scale = std::min(static_cast<float>(windowWidth) / box.logicalWidth,
                             static_cast<float>(windowHeight) / box.logicalHeight);
        box.offsetX = (static_cast<float>(windowWidth) - box.logicalWidth * box.scale) / 2;
        box.offsetY = (static_cast<float>(windowHeight) - box.logicalHeight * box.scale) / 2;
        return box;
    }

    Vector2 ToWindow(Vector2 logical) const {
        return {offsetX + logical.x * scale, offsetY + (logicalHeight - logical.y) * scale};
    }
    Vector2 ToLogical(Vector2 window) const {
        return {(window.x - offsetX) / scale, logicalHeight - (window.y - offsetY) / scale};
    }
    // The canvas in window pixels: x, y of the top left corner, width, height.
    Rect canvasInWindow() const {
        return {offsetX, offsetY, logicalWidth * scale, logicalHeight * scale};
    }
};

}  // namespace engine
