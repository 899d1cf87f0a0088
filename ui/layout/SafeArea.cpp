/*
 * Fits canvases, cameras and single panels to the screen's safe area. The controller acts at the
 * moments chosen by its timing bits and pushes its settings to the canvas overriders below it or
 * to the camera overriders it finds. The navigation bar height comes from a separate thread
 * through a static atomic, so controllers share it and an update uses whatever value has arrived.
 * The fitter works without the controller: it measures its panel against the nearest canvas and
 * pulls overhanging edges in once.
 */
#include "ui/layout/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/Screen.h"
#include "platform/object/FindObjects.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace CUtility::Layout {

using engine::Rect;
using engine::Screen;

// ---------------------------------------------------------------- CanvasPropertyOverrider

void CanvasPropertyOverrider::UpdateCanvasProperty(int rootSortingOrder, Insets offset) {
    // Anchors are fractions, so pixel edges are divided by the screen size. With a 1000 x 2000
    // screen, a safe area from y = 100 to 1900 and a bottom inset of 50, the anchors run from 150
    // / 2000 = 0.075 to 0.95 vertically. The top inset is taken from the upper anchor because y
    // grows upwards.
    if (isSafeCanvas) {
        if (engine::RectTransform* rect = gameObject().rectTransform()) {
            float w = static_cast<float>(Screen::width());
            float h = static_cast<float>(Screen::height());
            Rect s = Screen::safeArea();
            rect->setAnchorMin({(s.x + offset.x) / w, (s.y + offset.height) / h});
            rect->setAnchorMax(
                {(s.x + s.width - offset.width) / w, (s.y + s.height - offset.y) / h});
        }
    }
    // The sorting order is set even when isSafeCanvas is off. It is computed from the root's order
    // rather than the canvas's current one, so repeated updates with the same root order do not
    // add up.
    if (auto* canvas = gameObject().GetComponent<engine::ui::Canvas>())
        canvas->sortingOrder = rootSortingOrder + additionalSortingOrder;
}

// ---------------------------------------------------------------- CameraPropertyOverrider

engine::Camera* CameraPropertyOverrider::camera() {
    // The camera is looked up again as long as the reference is empty, so one added later is still
    // found.
    if (!myCamera) myCamera = gameObject().GetComponent<engine::Camera>();
    return myCamera.get();
}

Rect CameraPropertyOverrider::RectSize() {
    engine::Camera* cam = camera();
    return cam ? cam->rect : Rect{0, 0, 1, 1};
}

Rect CameraPropertyOverrider::SafeSize() {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    Rect s = Screen::safeArea();
    float sx = s.x / w, sy = s.y / h, sw = s.width / w, sh = s.height / h;
    // With useFullSize the current viewport is not read and the result is the safe area as screen
    // fractions: pixels 100 to 1900 of 2000 give y = 0.05 and height = 0.9.
    Rect r = useFullSize ? Rect{0, 0, 1, 1} : RectSize();
    return {sx + r.x / sw, sy + r.y / sh, sw / r.width, sh / r.height};
}

// The inset is ignored, so the navigation bar height affects canvases only. With both flags off
// the viewport stays as it is.
void CameraPropertyOverrider::UpdateCameraProperty(Insets) {
    engine::Camera* cam = camera();
    if (!cam) return;  // only the camera of our own object can be updated
    if (isSafeAreaCamera)
        cam->rect = SafeSize();
    else if (useFullSize)
        cam->rect = {0, 0, 1, 1};
}

// ---------------------------------------------------------------- SafeAreaController

SafeAreaController::~SafeAreaController() {
    // Destroying a std::thread that is still joinable ends the program, so the query has to be
    // joined first.
    WaitForNavigationBarQuery();
}

void SafeAreaController::WaitForNavigationBarQuery() {
    // After the join the thread is no longer joinable, so a second call returns at once.
    if (_query.joinable()) _query.join();
}

Insets SafeAreaController::Offset() const {
    return {0, 0, 0, static_cast<float>(_navigationBarHeight.load())};
}

void SafeAreaController::Awake() {
    // Assigning to a joinable std::thread would end the program, hence the check. The lambda
    // captures nothing and writes only the static atomic, so it does not depend on this object.
    if (addSoftkeyArea && !_query.joinable()) {
        // Returns at once; the height arrives later and later updates use it.
        _query = std::thread([] { _navigationBarHeight.store(QueryNavigationBarHeight()); });
    }
    // The canvas must be found before the update below, which hands its sorting order to the
    // overriders and uses 0 without one.
    _mainCanvas = gameObject().GetComponent<engine::ui::Canvas>();
    // UpdateTimming is a bit mask: OnCreate | OnActivate = 6 updates here and again at each
    // OnEnable. This update may run before the query has stored its height.
    if (UpdateTimming & OnCreate) UpdateSafeArea();
}

void SafeAreaController::OnEnable() {
    if (UpdateTimming & OnActivate) UpdateSafeArea();
}

void SafeAreaController::Start() {
    if (UpdateTimming & OnFirstFrame) UpdateSafeArea();
}

void SafeAreaController::UpdateSafeArea() {
    Insets offset = Offset();
    if (ControlType == SafeAreaMethodType::CanvasBased) {
        int order = _mainCanvas ? _mainCanvas->sortingOrder : 0;
        std::vector<CanvasPropertyOverrider*> overriders;
        gameObject().GetComponentsInChildren<CanvasPropertyOverrider>(overriders, true);
        for (auto* overrider : overriders)
            overrider->UpdateCanvasProperty(order, offset);
    } else {
        for (auto* overrider : engine::FindObjectsOfType<CameraPropertyOverrider>())
            overrider->UpdateCameraProperty(offset);
    }
}

// ---------------------------------------------------------------- SafeAreaFitter

engine::RectTransform* SafeAreaFitter::rectTransform() {
    return gameObject().rectTransform();
}

engine::ui::Canvas* SafeAreaFitter::rootCanvas() {
    if (!_rootCanvas) {
        // The walk starts at this object and stops at the first canvas, so a nested canvas is
        // chosen over one further up.
        for (engine::GameObject* o = &gameObject(); o; o = o->parent()) {
            if (auto* canvas = o->GetComponent<engine::ui::Canvas>()) {
                _rootCanvas = canvas;
                break;
            }
        }
    }
    return _rootCanvas.get();
}

void SafeAreaFitter::OnEnable() {
    // Apply sets the flag only when it gets to its end, so a panel that could not be measured is
    // tried again at the next enable.
    if (!_isApplied) Apply();
}

namespace {

// Uses corner 0 as the origin, corner 2 for the width and corner 1 for the height, which suits a
// rectangle that is not rotated.
Rect SpanOf(const std::array<engine::Vector3, 4>& c) {
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[1].y - c[0].y};
}

// Width and height in canvas units; the position stays in pixels.
Rect ToCanvasMeasure(Rect r, float scaleFactor) {
    // In the default rounding mode nearbyint takes halves to the even number: 301 / 2 = 150.5
    // becomes 150.
    return {r.x, r.y, std::nearbyint(r.width / scaleFactor),
            std::nearbyint(r.height / scaleFactor)};
}

}  // namespace

void SafeAreaFitter::Apply() {
    engine::RectTransform* panel = rectTransform();
    engine::ui::Canvas* canvas = rootCanvas();
    engine::RectTransform* canvasRect = canvas ? canvas->gameObject().rectTransform() : nullptr;
    if (!panel || !canvasRect) return;

    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    // The static array is reused for both rectangles, so the panel's span must be copied out
    // before the canvas corners overwrite it.
    corners = panel->GetWorldCorners();
    Rect p = SpanOf(corners);
    corners = canvasRect->GetWorldCorners();
    Rect c = SpanOf(corners);
    // An empty canvas would divide by zero below.
    if (c.width == 0 || c.height == 0) return;
    // The panel's share of the canvas is scaled to the screen: on a canvas 10 units wide and a
    // screen of 1000 pixels, a panel starting 2 units in and 5 wide gets x = 200 and width = 500.
    Rect screen{(p.x - c.x) / c.width * w, (p.y - c.y) / c.height * h, w / c.width * p.width,
                h / c.height * p.height};

    Rect s = ToCanvasMeasure(Screen::safeArea(), canvas->scaleFactor);
    Rect o = ToCanvasMeasure(screen, canvas->scaleFactor);
    // Right and top are zero or negative, left and bottom zero or positive, so an edge already
    // inside contributes nothing and the panel is never enlarged.
    float right = std::min(0.0f, s.max().x - o.max().x);
    float top = std::min(0.0f, s.max().y - o.max().y);
    float left = std::max(0.0f, s.min().x - o.min().x);
    float bottom = std::max(0.0f, s.min().y - o.min().y);

    // Each edge outside the safe area comes in by its overhang: the panel shrinks by the
    // overhangs and its pivot moves so that the edges inside stay where they are.
    panel->setSizeDelta(panel->sizeDelta() + engine::Vector2{right - left, top - bottom});
    engine::Vector2 pivot = panel->pivot();
    // With a bottom overhang of 100 and pivot y = 0 the panel loses 100 in height and moves up
    // 100, so its top stays. With pivot y = 1 it need not move.
    panel->setAnchoredPosition(panel->anchoredPosition() +
                               engine::Vector2{right * pivot.x + left * (1 - pivot.x),
                                               top * pivot.y + bottom * (1 - pivot.y)});
    _isApplied = true;
}

}  // namespace CUtility::Layout
