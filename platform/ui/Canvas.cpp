/*
 * Keeps the enabled canvases in a shared list and fits root screen canvases to the screen or their
 * camera's view. OnEnable lists a canvas and fits it at once; later changes to the screen, camera
 * or scale need another UpdateRootRect. Nesting is worked out from the parent objects on each
 * query, so reparenting leaves nothing stale here.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

namespace {

std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> list;
    return list;
}

}  // namespace

const std::vector<Canvas*>& Canvas::all() {
    return registry();
}

void Canvas::ForceUpdateCanvases() {
    UiSystem::UpdateLayout();
}

void Canvas::Awake() {
    gameObject().EnsureRectTransform();
}

void Canvas::OnEnable() {
    UiSystem::EnsureHooks();
    registry().push_back(this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    std::erase(registry(), this);
}

Canvas* Canvas::parentCanvas() const {
    GameObject* up = gameObject().parent();
    return up ? up->GetComponentInParent<Canvas>() : nullptr;
}

bool Canvas::isRootCanvas() const {
    return parentCanvas() == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* up = c->parentCanvas())
        c = up;
    return const_cast<Canvas*>(c);
}

int Canvas::effectiveSortingOrder() const {
    const Canvas* c = this;
    // Climbs to the nearest canvas that overrides sorting, or else to the root, and uses that
    // order.
    while (!c->overrideSorting) {
        Canvas* up = c->parentCanvas();
        if (!up) break;
        c = up;
    }
    return c->sortingOrder;
}

const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->worldCamera.get();
}

void Canvas::UpdateRootRect() {
    if (!isRootCanvas()) return;
    RectTransform* rect = gameObject().rectTransform();
    if (!rect) return;
    const Camera* camera = worldCamera.get();
    // ScreenSpaceCamera without a camera counts as overlay, so camera is non-null once the overlay
    // branch has returned.
    const bool overlay = renderMode == RenderMode::ScreenSpaceOverlay ||
                         (renderMode == RenderMode::ScreenSpaceCamera && !camera);
    if (!overlay && renderMode != RenderMode::ScreenSpaceCamera) return;
    const float sf = scaleFactor > 0 ? scaleFactor : 1;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setLocalRotation({});
    if (overlay) {
        // On a 1920 by 1080 screen with scaleFactor 2, the size is 960 by 540 at scale 2, centred
        // at (960, 540).
        rect->setSizeDelta({w / sf, h / sf});
        rect->setLocalScale({sf, sf, sf});
        rect->setPosition({w / 2, h / 2, 0});
        return;
    }
    const float pw = camera->rect.width * w;
    const float ph = camera->rect.height * h;
    // The view is 2 * orthographicSize units high: size 5 over 1000 pixels gives 0.01 units per
    // pixel. A view without height uses 1, avoiding a division by zero.
    const float unitsPerPixel = ph > 0 ? 2 * camera->orthographicSize / ph : 1;
    const float s = unitsPerPixel * sf;
    rect->setSizeDelta({pw / sf, ph / sf});
    rect->setLocalScale({s, s, s});
    const Vector3 eye = camera->transform().position();
    rect->setPosition({eye.x, eye.y, eye.z + planeDistance});
}

}  // namespace engine::ui
