#pragma once
// A camera as state: what it clears to, which layers it draws, its projection and viewport.
// The renderer draws enabled cameras by depth.

#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class RenderingPath { UsePlayerSettings, Forward, Deferred };

class Camera : public Component {
public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    std::string_view fullTypeName() const override { return "engine.Camera"; }

    // The first enabled camera, on an active object tagged "MainCamera"; nullptr when there is
    // none. Allocates nothing.
    static Camera* main();

    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    bool orthographic = true;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Rect rect{0, 0, 1, 1};  // normalised viewport
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
    bool useOcclusionCulling = true;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool allowDynamicResolution = false;
};

}  // namespace engine
