/*
 * Finds the main camera by walking the world's components anew on each call, so the first match in
 * that order wins.
 */
#include "platform/render/Camera.h"

#include "platform/object/FindObjects.h"

namespace engine {

Camera* Camera::main() {
    for (Component* c : World::Get().components()) {
        auto* camera = dynamic_cast<Camera*>(c);
        if (!camera || !detail::Findable(*camera, false) || !camera->enabled()) continue;
        if (camera->gameObject().CompareTag(kMainCameraTag)) return camera;
    }
    return nullptr;
}

}  // namespace engine
