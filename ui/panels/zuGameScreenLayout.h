#pragma once
// The game screen, laid out in code on the portrait canvas: what the game scene builds when
// it loads. One overlay canvas "Canvas" holds the panel tree:
//
//   Canvas                      CTreeUIRoot; the back key at the top opens pnExitGame
//     pnGame                    zuUiGame, the root node
//       pnFloor                 the shop floor; btnAct covers it (a tap is Act)
//         btnAct
//         Worker0..n, Queue0..n where each worker stands and where its line starts
//         pnCustomers           where customers walk
//       pnTexts0, pnTexts1      floating-text layers (sales; critical sales above)
//       pnTop                   zuUiTopPanel: lbGold, btnDetail
//       pnBottom                zuUiBottomPanel: lbTotalIncomeGold, btnPurpleJar, btnGoldJar
//       pnBottomBar             zuUiMenuBar: the menus' buttons
//       pnMart, pnWorker, pnShop, pnConfig   the menus (ui/lists/zuUiMenus.h)
//     pnClearData               the erase confirmation (pop-up)
//     pnIdleEarn                zuUiIdleEarning (pop-up)
//     pnExitGame                zuUiExitGame (pop-up): btnConfirm quits, btnCancel goes back
//     pnDetail                  zuUiDetailPanel (pop-up)
//     pnDataNotice              zuUiDataNotice (pop-up): a damaged or unsaved data file;
//                               zuUiDataNoticeWatch on Canvas enters it (ui/panels/zuUiDataNotice.h)
//   Display                     zuUiDisplay, the floating-text service of this scene
//
// Every text is a key of the language files. The controls are bound to the game controller
// through zuUiGameLinks; the scene hands the controller the tree (zuGame::_uiRoot) and puts
// the workers and their queues on the slots. The tree shows pnGame on its first frame; idle
// earnings asked for before that (pnIdleEarn entered at once) stay open over it.

#include <vector>

#include "platform/math/Vector.h"
#include "ui/lists/zuUiMenus.h"

struct zuGameData;

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Canvas;
}  // namespace engine::ui
namespace CUtility {
class CTreeUIRoot;
}
class zuUiGame;
class zuUiTopPanel;
class zuUiBottomPanel;
class zuUiIdleEarning;
class zuUiExitGame;
class zuUiDetailPanel;
class zuUiDataNotice;
class zuUiDataNoticeWatch;
class zuUiDisplay;
class zuUiVersionCut;

namespace zuGameScreenLayout {

struct Screen {
    engine::ui::Canvas* canvas = nullptr;
    CUtility::CTreeUIRoot* tree = nullptr;
    zuUiGame* game = nullptr;
    zuUiTopPanel* top = nullptr;
    zuUiBottomPanel* bottom = nullptr;
    zuUiIdleEarning* idleEarning = nullptr;
    zuUiExitGame* exitGame = nullptr;
    zuUiDetailPanel* detail = nullptr;
    zuUiDataNotice* dataNotice = nullptr;
    zuUiDataNoticeWatch* dataNoticeWatch = nullptr;
    zuUiDisplay* display = nullptr;
    engine::ui::Button* act = nullptr;
    engine::GameObject* floor = nullptr;
    engine::GameObject* customers = nullptr;
    // One per worker of the data, in the mart's order.
    std::vector<engine::GameObject*> workerSlots;
    std::vector<engine::GameObject*> queueSlots;
    // The lists' menus and the bar that opens them (ui/lists/zuUiMenus.h).
    zuUiMenus::Menus menus;
};

// Builds the screen in the active scene (and an event system when there is none).
Screen Build(const zuGameData& data);

// The forced-update dialog on a canvas of the intro scene (hidden; the intro enters it).
zuUiVersionCut* BuildVersionCut(engine::GameObject* canvas);

// Where worker i of count stands on the floor, in the floor's layout units.
engine::Vector2 WorkerPlace(int index, int count);

}  // namespace zuGameScreenLayout
