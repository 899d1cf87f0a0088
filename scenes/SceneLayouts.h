#pragma once
// What each scene holds, built in code when the scene loads (the scene editor's work).
//
// Intro:  SceneRoot (zuSceneIntro)
//         Canvas: pnLoading with the loading bar sdLoading, pnVersionCut (zuUiVersionCut,
//                 hidden; its btnUpdate opens the store page)
// Game:   SceneRoot (zuSceneGame), UICamera, GameCamera (tagged MainCamera)
//         Game (zuGame, over the game screen's panel tree)
//         the game screen of zuGameScreenLayout, and on its floor the shop floor of
//         zuShopFloor (a zuWorker per worker of the data with its zuCustomerQueue, the
//         customer manager) and the mart items' decoration objects (Deco/...)
//         Autoplay (zuAutoplay) when the run asks for it
//         Official page and review buttons in the detail panel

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
