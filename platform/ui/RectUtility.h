#pragma once
// Screen points and layout rectangles. Screen points are logical pixels with the origin at the
// bottom left. A camera maps them onto its world with its orthographic view (position,
// orthographic size, viewport; the 2D game's cameras are not rotated); without a camera the
// world is the screen itself, as for screen overlay canvases.

#include "platform/math/Vector.h"

namespace engine {

class Camera;
class GameObject;
class RectTransform;

namespace ui {

class RectUtility {
public:
    // The world point under a screen point, on the camera's plane at depth z (world z).
    static Vector3 ScreenToWorld(const Camera* camera, Vector2 screen, float z = 0);
    static Vector2 WorldToScreen(const Camera* camera, Vector3 world);

    // The point in the rectangle's own space (pivot at the origin).
    static Vector2 ScreenToLocal(const RectTransform& rect, Vector2 screen, const Camera* camera);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                   const Camera* camera, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                             const Camera* camera);
    // The rectangle as it appears on the screen (unrotated layouts).
    static Rect ScreenRect(const RectTransform& rect, const Camera* camera);

    // The camera through which an object's canvas meets the screen (nullptr: overlay or none).
    static const Camera* EventCameraFor(const GameObject& object);
};

}  // namespace ui
}  // namespace engine
