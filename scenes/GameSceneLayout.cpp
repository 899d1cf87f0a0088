// The game scene's objects: the game screen, the shop floor on it (zuShopFloor: workers,
// queues, customer manager), the mart's decorations, the game controller and the cameras,
// wired to each other.
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/autoplay/zuAutoplay.h"
#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "core/floor/zuArt.h"
#include "core/floor/zuCustomerManager.h"
#include "core/floor/zuShopFloor.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/SceneLayouts.h"
#include "scenes/zuSceneGame.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/layout/LayoutElement.h"
#include "ui/layout/AnimatedContentSizeFitter.h"
#include "ui/layout/SafeArea.h"
#include "ui/panels/zuUiDetailPanel.h"
#include "ui/panels/zuUiExitGame.h"
#include "ui/panels/zuUiGame.h"
#include "ui/panels/zuUiLayoutKit.h"
#include "ui/tree/CTreeUIRoot.h"

namespace SceneLayouts {

namespace {

using engine::GameObject;
namespace kit = zuUiLayoutKit;

constexpr float kCameraSize = 9.6f;  // half the portrait canvas's height, in world units
constexpr engine::Vector2 kDecorationSize{70, 70};
constexpr engine::Color kDecorationColor{0.95f, 0.75f, 0.35f, 1};
constexpr engine::Color kLinkButtonColor{0.35f, 0.36f, 0.42f, 1};

// The object at a '/'-separated path below root, made where missing (filling its parent).
GameObject* objectAt(GameObject* root, std::string_view path) {
    GameObject* at = root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        GameObject* child = at->FindChild(name);
        if (!child) {
            // A group fills its parent, so what it holds is placed in the floor's units.
            child = GameObject::CreateUI(std::string(name), at);
            child->rectTransform()->setAnchorMin({0, 0});
            child->rectTransform()->setAnchorMax({1, 1});
            child->rectTransform()->setSizeDelta({0, 0});
        }
        at = child;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

// Where decoration `column` of item `row` stands on the floor: in the aisles between the
// workers' lines (each line runs down from its worker), one row per item above the floor's
// hint, so no decoration stands in a line of customers. With one worker there are no aisles:
// the floor's sides.
engine::Vector2 decorationPlace(int row, int column, int workerCount) {
    const float y = 110.0f + 90.0f * static_cast<float>(row);
    const int aisles = workerCount - 1;
    if (aisles < 1) {
        const float x = column % 2 == 0
                            ? 20.0f + 80.0f * static_cast<float>(column / 2)
                            : kit::kCanvasWidth - 90.0f - 80.0f * static_cast<float>(column / 2);
        return {x, y};
    }
    const int aisle = 1 + (row + column) % aisles;
    const float between = kit::kCanvasWidth / static_cast<float>(workerCount);
    return {between * static_cast<float>(aisle) - kDecorationSize.x / 2, y};
}

// Every mart item's decoration objects on the floor, hidden until the mart's load reveals them
// for the levels bought. The data's paths ("Deco/SellPrice/Sign1") start at the floor.
void buildDecorations(zuMart& mart, GameObject* floor, int workerCount) {
    int row = 0;
    for (zuMartStatusItem& item : mart.status()._items) {
        GameObject* root = objectAt(floor, item.activateRootName);
        root->SetActive(false);
        item.activateRoot = root;
        item.pnObjects.clear();
        int column = 0;
        for (const std::string& name : item.pnObjectNames) {
            GameObject* object = objectAt(floor, name);
            object->rectTransform()->setAnchorMin({0, 0});
            object->rectTransform()->setAnchorMax({0, 0});
            object->rectTransform()->setPivot({0, 0});
            object->rectTransform()->setSizeDelta(kDecorationSize);
            object->rectTransform()->setAnchoredPosition(
                decorationPlace(row, column, workerCount));
            auto* image = object->AddComponent<engine::ui::Image>();
            image->set_color(kDecorationColor);  // stays when the picture is missing
            zuArt::ShowOn(*image, zuArt::DecorationPath(name), kDecorationSize);
            image->raycastTarget = false;  // taps go to the act control beneath
            object->SetActive(false);
            item.pnObjects.emplace_back(object);
            ++column;
        }
        ++row;
    }
}

engine::Camera* buildCamera(std::string name, bool main) {
    GameObject* object = GameObject::Create(std::move(name));
    if (main) object->tag = engine::Camera::kMainCameraTag;
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kCameraSize;
    // Its viewport is the safe area once the scene's controller pushes it (placeAtSafeArea).
    object->AddComponent<CUtility::Layout::CameraPropertyOverrider>();
    return camera;
}

// The game screen stays clear of a notch: the safe-area fitter pulls its root panel (the HUD's
// bars, the floor and its picture) inside the safe area when it is first shown, so the top
// bar moves down below the notch and the panels keep their paths. The cameras' viewports take
// the safe area from a controller that pushes it at creation.
void placeAtSafeArea(zuGameScreenLayout::Screen& screen, engine::Camera* camera) {
    using namespace CUtility::Layout;
    screen.game->gameObject().AddComponent<SafeAreaFitter>();
    camera->gameObject().AddConfigured<SafeAreaController>([](SafeAreaController& c) {
        c.ControlType = SafeAreaController::SafeAreaMethodType::CameraBased;
    });
}

// A pop-up's window opens by growing from its bottom edge to its full height, its content
// revealed as it grows (a control still hidden takes no tap).
constexpr float kOpenSeconds = 0.25f;
void growWhenShown(GameObject* popup) {
    GameObject* window = popup ? popup->FindChild("pnWindow") : nullptr;
    if (!window) return;
    const engine::Vector2 size = window->rectTransform()->sizeDelta();
    window->AddComponent<engine::ui::LayoutElement>()->preferredHeightValue = size.y;
    window->AddComponent<engine::ui::RectMask2D>();
    window->AddConfigured<CUtility::Layout::AnimatedContentSizeFitter>(
        [&](CUtility::Layout::AnimatedContentSizeFitter& f) {
            f.verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
            f._easeType = CUtility::Layout::Easing::EaseType::OutCubic;
            f._duration = kOpenSeconds;
            f._primarySize = {size.x, 0};
        });
}

// The official page and review controls, in the detail panel.
void buildLinks(zuSceneGame& controller, GameObject* detailWindow) {
    if (!detailWindow) return;
    const engine::Ref<zuSceneGame> self(&controller);
    engine::ui::Button* official = kit::Button("btnOfficialWeb", detailWindow, {60, 200, 370, 100},
                                               "{detail_official_page}", 32, kLinkButtonColor);
    official->onClick.AddListener(&controller, [self] {
        if (self) self->OpenOfficialWeb();
    });
    engine::ui::Button* review = kit::Button("btnReview", detailWindow, {470, 200, 370, 100},
                                             "{detail_review}", 32, kLinkButtonColor);
    review->onClick.AddListener(&controller, [self] {
        if (self) self->OpenReviewApp();
    });
}

}  // namespace

Game BuildGame(const zuGameData& data, const GameOptions& options) {
    Game scene;
    scene.uiCamera = buildCamera("UICamera", false);
    scene.gameCamera = buildCamera("GameCamera", true);
    scene.controller =
        GameObject::Create("SceneRoot")->AddConfigured<zuSceneGame>([&](zuSceneGame& c) {
            c._uiCamera = scene.uiCamera;
            c._gameCamera = scene.gameCamera;
        });

    scene.screen = zuGameScreenLayout::Build(data);
    zuGameScreenLayout::Screen& screen = scene.screen;
    placeAtSafeArea(screen, scene.gameCamera);
    scene.game = GameObject::Create("Game")->AddConfigured<zuGame>([&](zuGame& g) {
        g.Configure(data);
        g._uiRoot = screen.tree;
    });
    zuMart& mart = *scene.game->currentMart();
    buildDecorations(mart, screen.floor, static_cast<int>(data.workers.size()));
    const zuShopFloor::Floor floor =
        zuShopFloor::Build(data, screen.workerSlots, screen.queueSlots, screen.customers, &mart);
    scene.workers = floor.workers;
    scene.customerManager = floor.manager;

    buildLinks(*scene.controller,
               screen.detail ? screen.detail->gameObject().FindChild("pnWindow") : nullptr);
    // The idle earnings dialog opens with the scene, before anyone looks: it shows at once.
    for (engine::Component* popup :
         std::initializer_list<engine::Component*>{screen.exitGame, screen.detail})
        if (popup) growWhenShown(&popup->gameObject());
    if (options.autoplay)
        scene.autoplay =
            GameObject::Create("Autoplay")->AddConfigured<zuAutoplay>([&](zuAutoplay& a) {
                if (options.configureAutoplay) options.configureAutoplay(a);
            });
    return scene;
}

}  // namespace SceneLayouts
