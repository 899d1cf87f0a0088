/*
 * Converts between screen pixels, world points and a rectangle's local space. ViewOf reduces a
 * camera to its viewport, centre and scale, and the two conversions use these in opposite
 * directions; the rectangle tests build on them. A null camera skips the scaling, so pixels are
 * world units.
 */
#include "platform/ui/RectUtility.h"

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

namespace {

struct View {
    Rect pixels;     // the camera's viewport on the screen
    Vector3 centre;  // world point at the viewport's centre
    float unitsPerPixel = 1;
};

View ViewOf(const Camera& camera) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    View v;
    // The camera's rect is a share of the screen, scaled here to pixels.
    v.pixels = {camera.rect.x * w, camera.rect.y * h, camera.rect.width * w,
                camera.rect.height * h};
    v.centre = camera.transform().position();
    // The orthographic size is half the view's height. With size 5 and 1000 pixels, 10 / 1000 =
    // 0.01 units per pixel, so 200 pixels right of centre is 2 units. A viewport without height
    // falls back to 1 to avoid dividing by zero.
    v.unitsPerPixel = v.pixels.height > 0 ? 2 * camera.orthographicSize / v.pixels.height : 1;
    return v;
}

}  // namespace

Vector3 RectUtility::ScreenToWorld(const Camera* camera, Vector2 screen, float z) {
    if (!camera) return {screen.x, screen.y, z};
    const View v = ViewOf(*camera);
    const Vector2 fromCentre = screen - v.pixels.center();
    return {v.centre.x + fromCentre.x * v.unitsPerPixel,
            v.centre.y + fromCentre.y * v.unitsPerPixel, z};
}

Vector2 RectUtility::WorldToScreen(const Camera* camera, Vector3 world) {
    if (!camera) return world.xy();
    const View v = ViewOf(*camera);
    const float pixelsPerUnit = v.unitsPerPixel > 0 ? 1 / v.unitsPerPixel : 1;
    return v.pixels.center() + Vector2{world.x - v.centre.x, world.y - v.centre.y} * pixelsPerUnit;
}

Vector2 RectUtility::ScreenToLocal(const RectTransform& rect, Vector2 screen,
                                   const Camera* camera) {
    // The rectangle's own depth is used, so the point lies level with its pivot.
    const Vector3 world = ScreenToWorld(camera, screen, rect.position().z);
    return rect.InverseTransformPoint(world).xy();
}

bool RectUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                     const Camera* camera, Vector2& local) {
    local = ScreenToLocal(rect, screen, camera);
    // True even for a point outside the rectangle; use RectangleContainsScreenPoint to test that.
    return true;
}

bool RectUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                               const Camera* camera) {
    return rect.rect().Contains(ScreenToLocal(rect, screen, camera));
}

Rect RectUtility::ScreenRect(const RectTransform& rect, const Camera* camera) {
    const auto corners = rect.GetWorldCorners();
    Vector2 lo = WorldToScreen(camera, corners[0]);
    // Both bounds start at a real corner, since starting from zero would stretch the result to the
    // screen's origin.
    Vector2 hi = lo;
    for (const auto& c : corners) {
        const Vector2 s = WorldToScreen(camera, c);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

const Camera* RectUtility::EventCameraFor(const GameObject& object) {
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (!canvas) return nullptr;
    // The root canvas decides, so controls in a nested canvas use the root's camera.
    const Canvas* root = canvas->rootCanvas();
    return root ? root->eventCamera() : nullptr;
}

}  // namespace engine::ui
