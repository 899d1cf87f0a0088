// The intro scene's objects: the loading bar and the forced-update dialog over a plain
// canvas, and the controller that drives them.
#include "framework/text/TextContainer.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "scenes/SceneLayouts.h"
#include "scenes/zuSceneIntro.h"
#include "ui/layout/SafeArea.h"
#include "ui/panels/zuUiLayoutKit.h"
#include "ui/panels/zuUiVersionCut.h"

namespace SceneLayouts {

namespace {

using engine::GameObject;
namespace kit = zuUiLayoutKit;

constexpr engine::Color kBackgroundColor{0.12f, 0.13f, 0.18f, 1};
constexpr engine::Color kTrackColor{0.25f, 0.26f, 0.32f, 1};
constexpr engine::Color kFillColor{0.95f, 0.75f, 0.2f, 1};

// The track image's object is itself the slider, with the fill nested in an area that spans it.
// Rectangles are x, y, width, height, so the bar runs from x 140 to 940.
engine::ui::Slider* buildLoadingBar(GameObject* parent) {
    engine::ui::Image* track = kit::Image("sdLoading", parent, {140, 300, 800, 40}, kTrackColor);
    GameObject* bar = &track->gameObject();
    GameObject* area = kit::Fill("Fill Area", bar);
    // Starts with no width of its own; the slider is given this rectangle below to show its value.
    engine::ui::Image* fill = kit::Image("Fill", area, {0, 0, 0, 40}, kFillColor);
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    slider->set_fillRect(fill->gameObject().rectTransform());
    slider->set_interactable(false);  // it shows progress; nobody drags it
    slider->SetValueWithoutNotify(0);
    return slider;
}

}  // namespace

Intro BuildIntro() {
    Intro scene;
    CUtility::TextContainer::Instance();
    if (!engine::ui::EventSystem::current())
        GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    canvas->UpdateRootRect();

    GameObject* loading = kit::Fill("pnLoading", canvasObject);
    kit::Image("imgBackground", loading, {0, 0, kit::kCanvasWidth, kit::kCanvasHeight},
               kBackgroundColor);
    // The texts and the bar on a sub-canvas held to the safe area; the backdrop fills the
    // screen.
    GameObject* safe = kit::Fill("pnSafeArea", loading);
    safe->AddComponent<engine::ui::Canvas>();
    safe->AddComponent<CUtility::Layout::CanvasPropertyOverrider>();
    kit::Label("lbLoading", safe, {140, 360, 800, 80}, "{intro_loading}", 40);
    scene.loadingBar = buildLoadingBar(safe);
    scene.versionCut = zuGameScreenLayout::BuildVersionCut(canvasObject);
    // Pushes the safe area to the sub-canvas now and whenever the canvas is shown again.
    canvasObject->AddConfigured<CUtility::Layout::SafeAreaController>(
        [](CUtility::Layout::SafeAreaController& c) {
            c.UpdateTimming = CUtility::Layout::SafeAreaController::OnCreate |
                              CUtility::Layout::SafeAreaController::OnActivate;
        });

    scene.controller =
        GameObject::Create("SceneRoot")->AddConfigured<zuSceneIntro>([&](zuSceneIntro& c) {
            c._loadingProgress = scene.loadingBar;
            c._uiVersionCut = scene.versionCut;
        });
    if (GameObject* update = scene.versionCut->gameObject().FindChild("pnWindow/btnUpdate")) {
        const engine::Ref<zuSceneIntro> intro(scene.controller);
        update->GetComponent<engine::ui::Button>()->onClick.AddListener(scene.controller, [intro] {
            if (intro) intro->OpenStore();
        });
    }
    return scene;
}

}  // namespace SceneLayouts
