#pragma once
// Adapting canvases, cameras and panels to the screen's safe area (the part not covered by a
// notch, rounded corners or a navigation bar). Screen coordinates are pixels, origin bottom
// left. The three small overriders and the controller that drives them share this header.
//
//   root canvas:  SafeAreaController (pushes the inset at creation by default)
//   sub-canvases: CanvasPropertyOverrider (anchors to the safe area, sorting order)
//   cameras:      CameraPropertyOverrider (viewport = safe area)
//   one panel:    SafeAreaFitter (pulls its edges inside the safe area once)

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine {
class Camera;
class RectTransform;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace CUtility::Layout {

// Insets as a rectangle: x = left, y = top, width = right, height = bottom.
using Insets = engine::Rect;

class CanvasPropertyOverrider : public engine::Component {
public:
    std::string_view fullTypeName() const override { return "CanvasPropertyOverrider"; }

    bool isSafeCanvas = true;
    std::int32_t additionalSortingOrder = 0;

    void UpdateCanvasProperty(int rootSortingOrder, Insets offset);
};

class CameraPropertyOverrider : public engine::Component {
public:
    std::string_view fullTypeName() const override { return "CameraPropertyOverrider"; }

    bool isSafeAreaCamera = true;
    bool useFullSize = true;

    void UpdateCameraProperty(Insets offset);
    // The camera's viewport now, and the one the safe area asks for; (0,0,1,1) without a camera.
    engine::Rect RectSize();
    engine::Rect SafeSize();

private:
    engine::Camera* camera();
    engine::Ref<engine::Camera> myCamera;
};

class SafeAreaController : public engine::Component {
public:
    enum class SafeAreaMethodType : std::int32_t { CanvasBased = 0, CameraBased = 1 };
    enum AreaUpdateTiming : std::int32_t {
        OnReciveMessage = 1,
        OnCreate = 2,
        OnActivate = 4,
        OnFirstFrame = 8,
        EveryFrame = 16,      // declared only: nothing runs per frame
        EveryFixedStep = 32,  // declared only
    };

    std::string_view fullTypeName() const override { return "SafeAreaController"; }
    ~SafeAreaController() override;

    SafeAreaMethodType ControlType = SafeAreaMethodType::CanvasBased;
    bool addSoftkeyArea = false;
    std::int32_t UpdateTimming = OnCreate;

    void UpdateSafeArea();
    // (0, 0, 0, navigation bar height): only the bottom inset.
    Insets Offset() const;

    // Written once per query by the query's own thread, read by the main thread.
    static std::int32_t navigationBarHeight() { return _navigationBarHeight.load(); }
    // Waits for a query in flight (tests, shutdown).
    void WaitForNavigationBarQuery();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    // The desktop has no navigation bar: the query answers 0, on a thread of its own as the
    // phone's UI thread would.
    static std::int32_t QueryNavigationBarHeight() { return 0; }

    engine::Ref<engine::ui::Canvas> _mainCanvas;
    std::thread _query;
    static inline std::atomic<std::int32_t> _navigationBarHeight{0};
};

class SafeAreaFitter : public engine::Component {
public:
    std::string_view fullTypeName() const override { return "SafeAreaFitter"; }

    engine::RectTransform* rectTransform();
    engine::ui::Canvas* rootCanvas();
    bool isApplied() const { return _isApplied; }

protected:
    void OnEnable() override;

private:
    void Apply();

    engine::Ref<engine::ui::Canvas> _rootCanvas;
    bool _isApplied = false;
    static inline std::array<engine::Vector3, 4> corners{};
};

}  // namespace CUtility::Layout
