#pragma once
// What each scene holds, built in code when the scene loads (the scene editor's work).
//
// Intro:  SceneRoot (zuSceneIntro)
//         Canvas (SafeAreaController): pnLoading with its backdrop and pnSafeArea (a
//                 sub-canvas held to the safe area) with the loading bar sdLoading;
//                 pnVersionCut (zuUiVersionCut, hidden; its btnUpdate opens the store page)
// Game:   SceneRoot (zuSceneGame), UICamera, GameCamera (tagged MainCamera; viewports held
//         to the safe area by CameraPropertyOverrider)
//         Game (zuGame, over the game screen's panel tree)
//         the game screen of zuGameScreenLayout, and on its floor the shop floor of
//         zuShopFloor (a zuWorker per worker of the data with its zuCustomerQueue, the
//         customer manager) and the mart items' decoration objects (Deco/...)
//         Autoplay (zuAutoplay) when the run asks for it
//         Official page and review buttons in the detail panel
//         SafeAreaFitter on pnGame (the HUD's bars, the floor); a camera-based
//         SafeAreaController on GameCamera
//         the pop-ups' windows of pnExitGame and pnDetail grow open through an
//         AnimatedContentSizeFitter

#include <functional>
#include <vector>

#include "ui/panels/zuGameScreenLayout.h"

struct zuGameData;
class zuSceneIntro;
class zuSceneGame;
class zuGame;
class zuWorker;
class zuCustomerManager;
class zuAutoplay;
namespace engine {
class Camera;
}
namespace engine::ui {
class Slider;
}

namespace SceneLayouts {

struct Intro {
    zuSceneIntro* controller = nullptr;
    engine::ui::Slider* loadingBar = nullptr;
    zuUiVersionCut* versionCut = nullptr;
};
Intro BuildIntro();

struct Game {
    zuSceneGame* controller = nullptr;
    zuGameScreenLayout::Screen screen;
    zuGame* game = nullptr;
    std::vector<zuWorker*> workers;  // in the mart's order
    zuCustomerManager* customerManager = nullptr;
    zuAutoplay* autoplay = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Camera* gameCamera = nullptr;
};
struct GameOptions {
    bool autoplay = false;
    // Sets the autoplay player's editor values before it starts (may be empty).
    std::function<void(zuAutoplay&)> configureAutoplay;
};
Game BuildGame(const zuGameData& data, const GameOptions& options);

}  // namespace SceneLayouts
