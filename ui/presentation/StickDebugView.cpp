#include "ui/presentation/StickDebugView.h"

#include "platform/app/Settings.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "ui/presentation/LookAtConstraint.h"
#include "ui/presentation/StickController.h"

namespace CUtility::Presentation {

using engine::GameObject;

namespace {

constexpr float kAreaSize = 360;
constexpr float kKnobSize = 140;

GameObject* Panel(const char* name, GameObject* parent, float w, float h, engine::Color color) {
    GameObject* object = GameObject::CreateUI(name, parent);
    object->rectTransform()->setSizeDelta({w, h});
    object->AddComponent<engine::ui::Image>()->set_color(color);
    return object;
}

}  // namespace

GameObject* StickDebugView::Build(GameObject* parent) {
    GameObject* view = GameObject::Create("Stick Debug View", parent);
    // A camera of its own that draws nothing, so the stick has one where the scene has none.
    GameObject* cameraObject = GameObject::Create("Stick Camera", view);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::Nothing;
    camera->cullingMask = 0;
    camera->depth = 100;
    cameraObject->transform().setPosition({0, 0, -10});

    // An overlay canvas sorted over the game's own overlay canvas: a camera's canvas would be
    // drawn beneath every overlay, out of sight.
    GameObject* canvasObject = GameObject::CreateUI("Stick Canvas", view);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas->worldCamera = camera;
    canvas->sortingOrder = 31000;
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();

    GameObject* root = GameObject::CreateUI("Stick", canvasObject);
    engine::RectTransform* rootRect = root->rectTransform();
    rootRect->setAnchorMin({0.5f, 0});
    rootRect->setAnchorMax({0.5f, 0});
    rootRect->setAnchoredPosition({0, 320});
    rootRect->setSizeDelta({0, 0});

    GameObject* area = Panel("Stick Area", root, kAreaSize, kAreaSize, {1, 1, 1, 0.25f});
    GameObject* arrow = Panel("Stick Arrow", root, 16, kAreaSize * 0.4f, {1, 0.8f, 0.2f, 1});
    arrow->rectTransform()->setPivot({0.5f, 0});
    arrow->GetComponent<engine::ui::Image>()->raycastTarget = false;
    GameObject* knob = Panel("Stick Knob", root, kKnobSize, kKnobSize, {1, 1, 1, 0.8f});
    knob->GetComponent<engine::ui::Image>()->raycastTarget = false;

    auto* stick = root->AddConfigured<StickController>([&](StickController& s) {
        s.stick = knob;
        s.area = area;
        s.stickSpeed = 6;
    });
    stick->BindDragEvents(*area->AddComponent<engine::ui::EventTrigger>());
    // The arrow's Y axis points at the knob; world forward as up keeps it in the screen plane.
    arrow->AddConfigured<LookAtConstraint>([&](LookAtConstraint& l) {
        l.lookAtType = LookAtConstraint::lookType::Nodes;
        l.lookAtNodeList = {knob};
        l.lookAtAxis = LookAtConstraint::axisType::Y;
        l.sourceAxis = LookAtConstraint::axisType::Z;
        l.upAxisType = LookAtConstraint::upType::World;
        l.alignedToUpnodeAxis = LookAtConstraint::axisType::Z;
    });
    // Placed on its camera now, so the stick's first frame takes its centre in that world.
    engine::ui::Canvas::ForceUpdateCanvases();
    return view;
}

GameObject* StickDebugView::BuildIfEnabled(GameObject* parent) {
    return engine::Settings::GetBool(kSetting, false) ? Build(parent) : nullptr;
}

}  // namespace CUtility::Presentation
