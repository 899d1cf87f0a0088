#pragma once
// The game screen's menus, laid out in code on the portrait canvas: the bar of menu buttons in
// the game screen's bottom bar and the four menus, pop-ups over the band between the top panel
// and the bottom panel (the gold and the jars stay in sight), and the erase confirmation:
//
//   pnGame/pnBottomBar      zuUiMenuBar: btnMart, btnWorker, btnShop, btnConfig
//   pnGame/pnMart           zuUiMenuPanel; svList/Content: zuUiMartItemRoot, Item0..n
//   pnGame/pnWorker         zuUiMenuPanel; svList/Content: zuUiWorkerItemRoot, Worker0..n
//   pnGame/pnShop           zuUiMenuPanel; svList/Content: zuUiBillItemRoot with the two ad
//                           entries (AdPurpleJar, AdGoldJar), the promotions and the packs
//   pnGame/pnConfig         zuUiMenuPanel with zuUiConfigItemRoot; btnSave, btnLoad, btnClearData
//   pnClearData             the erase confirmation (pop-up): btnConfirm erases, btnCancel goes back
//
// Each list binds itself on its first frame, the first time its menu is opened. Every text is
// a key of the language files.

#include <string>
#include <vector>

namespace engine {
class GameObject;
}
class zuUiMenuBar;
class zuUiMenuPanel;
class zuUiMartItemRoot;
class zuUiWorkerItemRoot;
class zuUiBillItemRoot;
class zuUiAdItem;
class zuUiConfigItemRoot;

namespace zuUiMenus {

// One ad entry grants this many free jars of its kind.
inline constexpr int kAdJarAmount = 1;

struct Menus {
    zuUiMenuBar* bar = nullptr;
    zuUiMenuPanel* mart = nullptr;
    zuUiMenuPanel* worker = nullptr;
    zuUiMenuPanel* shop = nullptr;
    zuUiMenuPanel* config = nullptr;
    zuUiMenuPanel* clearData = nullptr;
    zuUiMartItemRoot* martList = nullptr;
    zuUiWorkerItemRoot* workerList = nullptr;
    zuUiBillItemRoot* shopList = nullptr;
    zuUiConfigItemRoot* configList = nullptr;
    std::vector<zuUiAdItem*> ads;
};

struct Counts {
    int martItems = 5;
    int workers = 6;
    std::vector<int> workerRows;          // rows per worker; 3 when missing
    std::vector<std::string> promotions;  // product ids, in order
    std::vector<std::string> packs;
};
// The store's products: the three promotions and the nine packs.
Counts DefaultProducts(int martItems, int workers);

// Builds the four menus in the game screen's panel (which the safe area fits) and the erase
// confirmation under canvas, before the tree root is made so the tree finds them, and the bar
// in the game screen's bottom bar.
Menus Build(engine::GameObject* panel, engine::GameObject* canvas, engine::GameObject* bottomBar,
            const Counts& counts);

}  // namespace zuUiMenus
