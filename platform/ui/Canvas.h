#pragma once
// A surface that user-interface controls are drawn on, as state.
//
// Root canvases in the two screen modes keep their layout rectangle on the screen (each
// frame, before layout and before pointer input):
//   ScreenSpaceOverlay: the rectangle covers the screen, size = screen / scaleFactor, scaled by
//     scaleFactor, so its world space is screen pixels (origin bottom left). Drawn over
//     everything the cameras draw.
//   ScreenSpaceCamera: the same rectangle placed in front of worldCamera (planeDistance
//     ahead of it) and scaled to fill its view; without a camera it acts as an overlay.
//   WorldSpace: the rectangle is left where the layout put it; worldCamera maps pointer
//     input onto it.
// Canvases draw by sorting order (higher on top). A nested canvas uses its parent's order
// unless overrideSorting.

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/render/Camera.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.ui.Canvas"; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    float scaleFactor = 1;
    Ref<Camera> worldCamera;
    float planeDistance = 100;

    bool isRootCanvas() const;
    // The canvas at the top of this one's nesting (itself for a root canvas).
    Canvas* rootCanvas() const;
    // The nearest canvas above this one's object, or nullptr.
    Canvas* parentCanvas() const;
    int effectiveSortingOrder() const;
    // The camera that maps screen points onto this canvas (nullptr: the screen itself).
    const Camera* eventCamera() const;

    // Puts a root screen canvas's rectangle on the screen.
    void UpdateRootRect();

    // Enabled canvases of active objects, in the order they were enabled.
    static const std::vector<Canvas*>& all();
    // Root rectangles and every pending layout, at once.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
