#pragma once
// Shows the measured frames per second (real time, one-second windows) in an overlay made
// from the object template "Prefabs/FPS Display": a canvas "Canvas" with the text at
// "pnFpsDisplay/pnFps". Exists only where a debug setting or a scene asks for it.

#include <cstdint>

#include "framework/runtime/CSingleton.h"
#include "platform/object/Object.h"

namespace engine::ui {
class Canvas;
class Text;
}  // namespace engine::ui

namespace CUtility {

class CFpsDisplay : public CSingleton<CFpsDisplay> {
public:
    static constexpr std::string_view kTypeName = "CUtility.CFpsDisplay";
    static constexpr std::string_view kTemplatePath = "Prefabs/FPS Display";

    static constexpr std::string_view kSetting = "debug.fps";

    // Registers the overlay template (done by init when no template is registered).
    static void RegisterTemplate();
    // With the setting "debug.fps" on: the display and the frame-rate test panel. Returns
    // whether they are shown.
    static bool ShowIfEnabled();

    engine::GameObject* root() const { return _root.get(); }
    engine::ui::Canvas* canvas() const { return _canvas.get(); }
    engine::ui::Text* display() const { return _display.get(); }
    float fps() const { return _fps; }
    std::int32_t frameCount() const { return _frameCount; }
    float timer() const { return _timer; }

protected:
    void init() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::Text> _display;
    std::int32_t _frameCount = 0;
    float _fps = 0;
    float _timer = 0;
};

}  // namespace CUtility
