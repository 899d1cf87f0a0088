/*
 * Raycast checks that its canvas is active and that the pointer lies in the camera's viewport,
 * then walks the canvas's object tree and appends a hit for each graphic under the pointer. Hits
 * come out in tree order; the caller sorts them by the depth and sorting order recorded here.
 * Enabled raycasters list themselves in a shared registry, which all() exposes directly.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectUtility.h"

namespace engine::ui {

namespace {

std::vector<GraphicRaycaster*>& registry() {
    static std::vector<GraphicRaycaster*> list;
    return list;
}

struct Walk {
    const GraphicRaycaster* module;
    const GameObject* canvasObject;
    Vector2 screen;
    const Camera* camera;
    // Runs on through the whole walk, nested canvases included, so depths are unique within one
    // raycast.
    int depth = 0;
    std::vector<RaycastResult>* results;

    void visit(GameObject& object, const Canvas& canvas) {
        // Returning here drops the whole subtree, not just this object.
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        const Canvas* current = &canvas;
        if (&object != canvasObject) {
            if (const Canvas* nested = object.GetComponent<Canvas>()) {
                if (!nested->isActiveAndEnabled()) return;  // a switched-off canvas shows nothing
                // A nested canvas with its own active raycaster is left to that one; walking it
                // here too would report its graphics twice.
                if (const auto* own = object.GetComponent<GraphicRaycaster>();
                    own && own->isActiveAndEnabled())
                    return;
                current = nested;
            }
        }
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Counted before the target test, so graphics that cannot be hit take a number as
            // well. A background, a label that is no target and a button get 1, 2 and 3; the hits
            // carry 1 and 3, and the button ranks higher.
            ++depth;
            if (!g->raycastTarget || !g->Raycast(screen, camera)) continue;
            RaycastResult hit;
            hit.gameObject = &object;
            hit.module = const_cast<GraphicRaycaster*>(module);
            hit.sortingOrder = current->effectiveSortingOrder();
            hit.depth = depth;
            hit.screenPosition = screen;
            hit.worldPosition =
                RectUtility::ScreenToWorld(camera, screen, object.transform().position().z);
            results->push_back(std::move(hit));
        }
        // Children are visited after their parent and in sibling order, which gives later ones the
        // greater depth. Passing current on makes graphics below a nested canvas report its
        // sorting order.
        for (std::size_t i = 0; i < object.childCount(); ++i)
            visit(*object.GetChild(i), *current);
    }
};

}  // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() {
    return registry();
}

void GraphicRaycaster::OnEnable() {
    registry().push_back(this);
}
void GraphicRaycaster::OnDisable() {
    std::erase(registry(), this);
}

Canvas* GraphicRaycaster::canvas() const {
    return gameObject().GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) const {
    const Canvas* c = canvas();
    if (!isActiveAndEnabled() || !c || !c->isActiveAndEnabled()) return;
    const Camera* camera = c->eventCamera();
    if (camera) {
        // Outside the camera's viewport the canvas is not on the screen.
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        // The camera's rect holds fractions of the screen: x 0.5 and width 0.5 on a 1000 pixel
        // wide screen cover 500 to 1000.
        const Rect view{camera->rect.x * w, camera->rect.y * h, camera->rect.width * w,
                        camera->rect.height * h};
        if (!view.Contains(eventData.position)) return;
    }
    Walk walk{this, &gameObject(), eventData.position, camera, 0, &results};
    walk.visit(gameObject(), *c);
}

}  // namespace engine::ui
