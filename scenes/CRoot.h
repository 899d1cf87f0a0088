#pragma once
// The object of the application's first scene: applies the build's settings and loads the
// start scene on its first frame.

#include <cstdint>
#include <string>

#include "framework/runtime/CSingleton.h"
#include "platform/render/Camera.h"

namespace CUtility::Scene {

class CRoot : public CSingleton<CRoot> {
public:
    static constexpr std::string_view kTypeName = "CUtility.Scene.CRoot";

    // Editor values.
    std::string _sceneHeader;
    std::string _startScene;
    engine::Ref<engine::Camera> _clearCamera;
    bool _runInBackground = false;
    bool _sleepTimeout = false;
    std::int32_t _targetFps = 0;

    // The common prefix of the scene controller classes, "" without a root.
    static std::string sceneHeader() {
        return isCreated() ? Instance()->_sceneHeader : std::string();
    }
    bool runInBackground() const { return _runInBackground; }
    void set_runInBackground(bool v) { _runInBackground = v; }
    bool sleepTimeout() const { return _sleepTimeout; }
    void set_sleepTimeout(bool v) { _sleepTimeout = v; }
    std::int32_t targetFps() const { return _targetFps; }
    void set_targetFps(std::int32_t v) { _targetFps = v; }
    static float timeScale();
    static void set_timeScale(float scale);

protected:
    void init() override;
    void Start() override;
};

}  // namespace CUtility::Scene
