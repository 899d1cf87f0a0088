/*
 * Builds the whole game screen as objects in code and returns a Screen of pointers to the parts
 * that other code drives. Build works from back to front, since siblings made later are drawn over
 * earlier ones: backdrop, floor, text layers, panels, menus, then the pop-ups on the canvas
 * itself. Controls are made first and then handed to the panel component that uses them, and the
 * tree comes after the nodes it enters by name. The small helpers keep slots, counters, dialogs
 * and jars in one shape. BuildVersionCut reuses the dialog helper for a single pop-up on a canvas
 * supplied by its caller.
 */
#include "ui/panels/zuGameScreenLayout.h"

#include <algorithm>
#include <string>

#include "core/data/GameData.h"
#include "core/floor/zuArt.h"
#include "framework/text/TextContainer.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/lists/zuUiMenus.h"
#include "ui/panels/zuFloatingTextTemplate.h"
#include "ui/panels/zuUiBottomPanel.h"
#include "ui/panels/zuUiDataNotice.h"
#include "ui/panels/zuUiDetailPanel.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiExitGame.h"
#include "ui/panels/zuUiGame.h"
#include "ui/panels/zuUiGameLinks.h"
#include "ui/panels/zuUiIdleEarning.h"
#include "ui/panels/zuUiLayoutKit.h"
#include "ui/panels/zuUiTopPanel.h"
#include "ui/panels/zuUiVersionCut.h"
#include "ui/tree/CTreeUIRoot.h"

namespace zuGameScreenLayout {

namespace {

using engine::Color;
using engine::GameObject;
using zuUiLayoutKit::kButtonColor;
using zuUiLayoutKit::kDimColor;
using zuUiLayoutKit::kQuietButtonColor;
using zuUiLayoutKit::kWindowColor;
namespace kit = zuUiLayoutKit;

// Heights of the bands, bottom to top: the lists' bar, the bottom panel, the floor, the top.
constexpr float kBottomBarHeight = 160;
constexpr float kBottomHeight = 260;
constexpr float kTopHeight = 200;
// The floor starts at 160 + 260 = 420, directly above the bottom panel, and its height is what
// remains under the top strip. Changing any band therefore moves or resizes the floor, but not the
// worker and queue heights below, which are measured from the floor's own bottom edge.
constexpr float kFloorBottom = kBottomBarHeight + kBottomHeight;
constexpr float kFloorHeight = kit::kCanvasHeight - kFloorBottom - kTopHeight;
// Floor units: the counters' line, on the background's floor tiles just below the back wall.
constexpr float kWorkerY = 740;
// Slots are 200 high and placed by their bottom edge, so a line's head covers 610 to 810 while the
// worker stands at 740 to 940.
constexpr float kQueueY = 610;  // the heads of the lines, before the counters; each runs downwards
constexpr engine::Vector2 kWorkerSize{150, 200};
constexpr engine::Vector2 kCanvasSize{kit::kCanvasWidth, kit::kCanvasHeight};
constexpr engine::Vector2 kCounterSize{200, 120};
constexpr float kCounterGap = 12;   // between neighbouring counters
// A full-size counter runs from 740 - 30 = 710 up to 830, which covers the lowest 90 units of the
// worker.
constexpr float kCounterDrop = 30;  // below the worker's feet, so it hides the lower body
constexpr engine::Vector2 kJarIconSize{160, 160};
// Width of the edges that a sliced image keeps unstretched, so the button's corners hold their
// shape on the 190 by 200 jar.
constexpr engine::Rect kButtonBorder{32, 32, 32, 32};

constexpr Color kPanelColor{0.12f, 0.13f, 0.18f, 0.92f};
constexpr Color kPurpleJarColor{0.55f, 0.3f, 0.8f, 1};
constexpr Color kGoldJarColor{0.9f, 0.7f, 0.15f, 1};
constexpr Color kCounterColor{0.62f, 0.43f, 0.27f, 1};
constexpr Color kGoldTextColor{1, 0.87890625f, 0, 1};

// The place is measured from the parent's bottom-left corner and names the middle of the slot's
// bottom edge. A figure put there stands on the point, and changing the slot's size does not move
// its feet.
GameObject* makeSlot(std::string name, GameObject* parent, engine::Vector2 place) {
    GameObject* slot = GameObject::CreateUI(std::move(name), parent);
    engine::RectTransform& r = *slot->rectTransform();
    r.setAnchorMin({0, 0});
    r.setAnchorMax({0, 0});
    r.setPivot({0.5f, 0});
    r.setSizeDelta(kWorkerSize);
    r.setAnchoredPosition(place);
    return slot;
}

// The counter a worker stands behind, a plain wooden box when its picture is missing; narrowed
// (keeping its shape) where the workers' columns are narrower than it.
void makeCounter(std::string name, GameObject* parent, engine::Vector2 workerPlace,
                 float columnWidth) {
    GameObject* counter =
        makeSlot(std::move(name), parent, {workerPlace.x, workerPlace.y - kCounterDrop});
    // In a column 162 wide the counter becomes min(200, 162 - 12) = 150 wide and 120 * 150 / 200 =
    // 90 high. From a column of 212 upwards it keeps its full 200 by 120. Its bottom edge stays
    // put, so a narrowed counter hides less of the worker.
    const float width = std::min(kCounterSize.x, columnWidth - kCounterGap);
    counter->rectTransform()->setSizeDelta({width, kCounterSize.y * width / kCounterSize.x});
    auto* image = counter->AddComponent<engine::ui::Image>();
    image->set_color(kCounterColor);
    image->raycastTarget = false;  // taps go to the act control beneath
    zuArt::ShowOn(*image, "Sprites/counter", kCounterSize);
}

// A pop-up's dimmed backdrop (it catches the pointer meant for the screen beneath) and its
// window, with a title.
GameObject* makeDialog(GameObject* node, std::string_view titleKey, float height) {
    kit::Image("imgDim", node, {0, 0, kit::kCanvasWidth, kit::kCanvasHeight}, kDimColor);
    // Centres the window vertically for any height. The title takes the strip from height - 130 to
    // height - 40, so in a 640 high window it covers 510 to 600, and the caller's own content has
    // to end below 510.
    const float y = (kit::kCanvasHeight - height) / 2;
    GameObject* window =
        &kit::Image("pnWindow", node, {90, y, 900, height}, kWindowColor)->gameObject();
    kit::Label("lbTitle", window, {40, height - 130, 820, 90}, titleKey, 52);
    return window;
}

// The parts of a jar that change while the game runs, passed on to zuUiBottomPanel. The pointers
// are borrowed: the objects belong to the scene.
struct JarControls {
    engine::ui::Button* button;
    engine::ui::Image* timer;
    engine::ui::Text* amount;
};

// The background image doubles as the button's target graphic, so it is the part that takes the
// tap. The icon and the timer lie over it and must not be raycast targets, or they would stand
// between the pointer and the button.
JarControls makeJar(std::string name, GameObject* parent, float x, std::string_view nameKey,
                    std::string_view iconPath, Color color) {
    engine::ui::Image* background = kit::Image(std::move(name), parent, {x, 30, 190, 200}, color);
    if (auto sprite = zuArt::Load("Sprites/ui_button", {96, 96}, zuArt::kCentrePivot,
                                  kButtonBorder)) {  // tinted by the jar's colour
        background->set_sprite(std::move(sprite));
        // Without the picture the image keeps its default type and shows as a plain rectangle in
        // the jar's colour.
        background->type = engine::ui::Image::Type::Sliced;
    }
    auto* button = background->gameObject().AddComponent<engine::ui::Button>();
    button->targetGraphic = background;
    GameObject* jar = &background->gameObject();
    engine::ui::Image* icon = kit::Image("imgIcon", jar, {45, 52, 100, 100}, color);
    icon->raycastTarget = false;
    // The icon is created in the same colour as the background, so without a picture it would be
    // invisible; a faint white square marks its place instead.
    if (!zuArt::ShowOn(*icon, iconPath, kJarIconSize)) icon->set_color({1, 1, 1, 0.25f});
    engine::ui::Image* timer = kit::Image("spTimer", jar, {0, 0, 190, 200}, {1, 1, 1, 0.35f});
    timer->type = engine::ui::Image::Type::Filled;
    timer->fillMethod = engine::ui::Image::FillMethod::Radial360;
    timer->raycastTarget = false;
    // The radial overlay is empty until the panel sets a fill. It is made before the two labels,
    // so the name and the amount stay readable on top of a running timer.
    timer->set_fillAmount(0);
    kit::Label("lbName", jar, {0, 150, 190, 46}, nameKey, 28);  // the icon between
    engine::ui::Text* amount = kit::Label("lbAmount", jar, {0, 4, 190, 50}, "x 0", 40);
    return {button, timer, amount};
}

}  // namespace

// Splits the floor's width into equal columns and returns the middle of one, at the workers' line.
// With 4 workers on a width of 1000 the columns are 250 wide and the places lie at x 125, 375, 625
// and 875. A count of zero or less is treated as one column, which avoids dividing by zero.
engine::Vector2 WorkerPlace(int index, int count) {
    const float column = kit::kCanvasWidth / static_cast<float>(count > 0 ? count : 1);
    return {column * (static_cast<float>(index) + 0.5f), kWorkerY};
}

// The data is only read during the call. Counts are taken from it and the floating text settings
// are copied into their template, so nothing built here keeps a reference to it.
Screen Build(const zuGameData& data) {
    Screen screen;
    CUtility::TextContainer::Instance();  // the texts, before any label asks for one
    // An event system already present is kept, so building the screen again does not add a second
    // one.
    if (!engine::ui::EventSystem::current())
        GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    screen.canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    auto* raycaster = canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    screen.canvas->UpdateRootRect();

    // The game screen.
    GameObject* game = kit::Fill("pnGame", canvasObject);
    screen.game = game->AddComponent<zuUiGame>();
    // The shop's picture behind everything; without it the act control's plain colour shows.
    GameObject* backdrop = kit::Fill("imgBackground", game);
    // This one answer decides both whether the picture is added here and whether the act control
    // is made transparent further down. The two must agree: an opaque control would cover the
    // picture, and a transparent one without it would leave the floor empty.
    const bool hasBackground = zuArt::Exists("Sprites/shop_background");
    if (hasBackground) {
        auto* background = backdrop->AddComponent<engine::ui::Image>();
        background->raycastTarget = false;
        zuArt::ShowOn(*background, "Sprites/shop_background", kCanvasSize);
    }

    // Everything under the floor uses the floor's own coordinates. The workers' line at 740 is
    // thus at 420 + 740 = 1160 on the canvas.
    GameObject* floor =
        kit::Rect("pnFloor", game, {0, kFloorBottom, kit::kCanvasWidth, kFloorHeight});
    screen.floor = floor;
    // Made first among the floor's children, so workers, counters and customers are drawn over it
    // while it spans the whole floor for taps.
    screen.act = kit::Button("btnAct", floor, {0, 0, kit::kCanvasWidth, kFloorHeight},
                             "{hud_act_button}", 40, {0.93f, 0.9f, 0.82f, 1});
    if (auto* hint = screen.act->gameObject().FindChild("Label")) {  // a hint at the floor's foot
        engine::RectTransform& r = *hint->rectTransform();
        // The hint is anchored to both ends of the bottom edge, so a width delta of 0 means full
        // width, and the bottom pivot lets its 90 units grow upwards.
        r.setAnchorMin({0, 0});
        r.setAnchorMax({1, 0});
        r.setPivot({0.5f, 0});
        r.setSizeDelta({0, 90});
        hint->GetComponent<engine::ui::Text>()->set_color({0.3f, 0.3f, 0.3f, 1});
    }
    if (hasBackground) {  // the floor shows through; the control still takes the taps
        if (auto* image = screen.act->gameObject().GetComponent<engine::ui::Image>())
            image->set_color({1, 1, 1, 0});
    }
    const int workerCount = static_cast<int>(data.workers.size());
    // Workers, then their counters over them, then the lines in front of both.
    for (int i = 0; i < workerCount; ++i)
        screen.workerSlots.push_back(
            makeSlot("Worker" + std::to_string(i), floor, WorkerPlace(i, workerCount)));
    // Separate loops keep each kind in its own layer; one merged loop would interleave workers,
    // counters and lines. With no workers the body never runs, so the division by workerCount is
    // not reached.
    for (int i = 0; i < workerCount; ++i)
        makeCounter("Counter" + std::to_string(i), floor, WorkerPlace(i, workerCount),
                    kit::kCanvasWidth / static_cast<float>(workerCount));
    for (int i = 0; i < workerCount; ++i)
        screen.queueSlots.push_back(
            makeSlot("Queue" + std::to_string(i), floor, {WorkerPlace(i, workerCount).x, kQueueY}));
    screen.customers = kit::Fill("pnCustomers", floor);

    // The order counts twice: the second layer is drawn above the first, and the display receives
    // them in this order as its text roots. Both are made before the top and bottom panels, which
    // therefore cover a text that drifts behind them.
    std::vector<GameObject*> layers{kit::Fill("pnTexts0", game), kit::Fill("pnTexts1", game)};

    GameObject* top = kit::TopStrip("pnTop", game, kTopHeight);
    top->AddComponent<engine::ui::Image>()->set_color(kPanelColor);
    kit::Label("lbGoldTitle", top, {40, 120, 400, 60}, "{hud_gold}", 34)->alignment =
        engine::ui::TextAnchor::MiddleLeft;  // over the gold, as the total income's title
    // The gold label ends at x 40 + 760 = 800 and the detail button begins at 830, so a wider
    // label would run under the button.
    engine::ui::Text* gold = kit::Label("lbGold", top, {40, 20, 760, 100}, "0", 64, kGoldTextColor);
    gold->alignment = engine::ui::TextAnchor::MiddleLeft;
    engine::ui::Button* detailButton =
        kit::Button("btnDetail", top, {830, 50, 210, 100}, "{detail_title}", 30, kQuietButtonColor);
    screen.top = top->AddConfigured<zuUiTopPanel>([&](zuUiTopPanel& p) { p._lbGold = gold; });

    GameObject* bottom = kit::BottomStrip("pnBottom", game, kBottomHeight, kBottomBarHeight);
    bottom->AddComponent<engine::ui::Image>()->set_color(kPanelColor);
    kit::Label("lbTotalIncomeTitle", bottom, {40, 160, 560, 60}, "{hud_total_income}", 32)
        ->alignment = engine::ui::TextAnchor::MiddleLeft;
    engine::ui::Text* totalIncome =
        kit::Label("lbTotalIncomeGold", bottom, {40, 60, 560, 90}, "0", 48);
    totalIncome->alignment = engine::ui::TextAnchor::MiddleLeft;
    // The income labels end at x 600, the purple jar covers 640 to 830 and the gold jar 850 to
    // 1040. Each jar is 190 wide, which leaves 20 between them.
    const JarControls purple = makeJar("btnPurpleJar", bottom, 640, "{jar_purple_name}",
                                       "Sprites/jar_purple", kPurpleJarColor);
    const JarControls goldJar =
        makeJar("btnGoldJar", bottom, 850, "{jar_gold_name}", "Sprites/jar_gold", kGoldJarColor);
    // These lambdas capture nothing and call static functions, so the buttons hold no pointer to
    // the game controller.
    purple.button->onClick.AddListener([] { zuUiGameLinks::PurpleJar(); });
    goldJar.button->onClick.AddListener([] { zuUiGameLinks::GoldJar(); });
    screen.act->onClick.AddListener([] { zuUiGameLinks::Act(); });
    // The panel subscribes in its Start on the first frame, so its references have to be in place
    // before then.
    screen.bottom = bottom->AddConfigured<zuUiBottomPanel>([&](zuUiBottomPanel& p) {
        p._lbPurpleJarAmount = purple.amount;
        p._btnPurpleJar = purple.button;
        p._spPurpleJarTimer = purple.timer;
        p._lbGoldJarAmount = goldJar.amount;
        p._btnGoldJar = goldJar.button;
        p._spGoldJarTimer = goldJar.timer;
        p._lbTotalIncomeGold = totalIncome;
    });
    GameObject* bottomBar = kit::BottomStrip("pnBottomBar", game, kBottomBarHeight);
    bottomBar->AddComponent<engine::ui::Image>()->set_color({0.08f, 0.08f, 0.11f, 1});

    // The menus and their bar, above the rest of the game screen and below its dialogs.
    zuUiMenus::Counts menuCounts = zuUiMenus::DefaultProducts(
        static_cast<int>(data.mart.items.size()), static_cast<int>(data.workers.size()));
    // One entry per worker, in the data's order, holding that worker's number of items: workers
    // with 3 and 5 items add 3 and then 5.
    for (const zuWorkerConfig& worker : data.workers)
        menuCounts.workerRows.push_back(static_cast<int>(worker.items.size()));
    // Takes the canvas as well as the game node because the erase confirmation belongs beside the
    // other pop-ups, not inside pnGame.
    screen.menus = zuUiMenus::Build(game, canvasObject, bottomBar, menuCounts);

    // The idle earnings dialog.
    GameObject* idle = kit::Fill("pnIdleEarn", canvasObject);
    GameObject* idleWindow = makeDialog(idle, "{idle_earn_title}", 640);
    // Both texts start empty; their formats are translated once, here, and stored in the dialog.
    engine::ui::Text* description =
        kit::Label("lbDescription", idleWindow, {40, 300, 820, 180}, "", 40);
    engine::ui::Text* adBonus =
        kit::Label("lbAdBonus", idleWindow, {40, 200, 820, 80}, "", 34, kGoldTextColor);
    engine::ui::Button* close = kit::Button("btnClose", idleWindow, {60, 50, 370, 120},
                                            "{idle_earn_close}", 38, kQuietButtonColor);
    engine::ui::Button* viewAd = kit::Button("btnViewAd", idleWindow, {470, 50, 370, 120},
                                             "{idle_earn_view_ad}", 38, kButtonColor);
    screen.idleEarning = idle->AddConfigured<zuUiIdleEarning>([&](zuUiIdleEarning& d) {
        d._isPopup = true;
        d._descriptionFormat = kit::Translate("{idle_earn_description}");
        d._description = description;
        d._adBonusFormat = kit::Translate("{idle_earn_ad_bonus}");
        d._adBonusText = adBonus;
        // Neither button gets a listener here, unlike those of the exit dialog; the dialog is
        // given references to both instead.
        d._btnClose = close;
        d._btnViewAd = viewAd;
        d._lastSelectable = close;
    });

    // The exit confirmation.
    GameObject* exitNode = kit::Fill("pnExitGame", canvasObject);
    GameObject* exitWindow = makeDialog(exitNode, "{exit_title}", 520);
    kit::Label("lbDescription", exitWindow, {40, 200, 820, 160}, "{exit_description}", 40);
    // Two-button dialogs share this row: 60 to 430 and 470 to 840 in a 900 wide window, leaving 60
    // at each side and 40 between.
    engine::ui::Button* cancel = kit::Button("btnCancel", exitWindow, {60, 50, 370, 120},
                                             "{exit_cancel}", 38, kQuietButtonColor);
    engine::ui::Button* confirm = kit::Button("btnConfirm", exitWindow, {470, 50, 370, 120},
                                              "{exit_confirm}", 38, kButtonColor);
    screen.exitGame = exitNode->AddConfigured<zuUiExitGame>([&](zuUiExitGame& d) {
        d._isPopup = true;
        d._lastSelectable = cancel;
    });
    // The listeners need the dialog's pointer itself. Capturing screen by reference would leave
    // them with a local that is gone once Build returns.
    zuUiExitGame* exitGame = screen.exitGame;
    confirm->onClick.AddListener(exitGame, [exitGame] { exitGame->ExitGame(); });
    // The qualified name calls the base class's Exit directly, without virtual dispatch, so an
    // override in the dialog's class would not run from this button. The detail and notice dialogs
    // close the same way.
    cancel->onClick.AddListener(exitGame, [exitGame] { exitGame->CTreeUINodeBase::Exit(); });

    // The detail panel.
    GameObject* detailNode = kit::Fill("pnDetail", canvasObject);
    GameObject* detailWindow = makeDialog(detailNode, "{detail_title}", 760);
    // The row from 190 to 310 is left free for links the scene adds (official page, review).
    kit::Label("lbDescription", detailWindow, {40, 330, 820, 280}, "{detail_description}", 36);
    // A single button is centred in the window: 265 + 370 / 2 = 450, half of 900.
    engine::ui::Button* detailClose = kit::Button("btnClose", detailWindow, {265, 50, 370, 120},
                                                  "{common_close}", 38, kQuietButtonColor);
    screen.detail = detailNode->AddConfigured<zuUiDetailPanel>([&](zuUiDetailPanel& d) {
        d._isPopup = true;
        d._lastSelectable = detailClose;
    });
    zuUiDetailPanel* detail = screen.detail;
    detailClose->onClick.AddListener(detail, [detail] { detail->CTreeUINodeBase::Exit(); });

    // The data notice: a damaged file kept aside, a save that failed.
    GameObject* noticeNode = kit::Fill("pnDataNotice", canvasObject);
    GameObject* noticeWindow = makeDialog(noticeNode, "{notice_title}", 640);
    engine::ui::Text* noticeText =
        kit::Label("lbDescription", noticeWindow, {40, 200, 820, 280}, "", 36);
    engine::ui::Button* noticeClose = kit::Button("btnClose", noticeWindow, {265, 50, 370, 120},
                                                  "{common_close}", 38, kButtonColor);
    screen.dataNotice = noticeNode->AddConfigured<zuUiDataNotice>([&](zuUiDataNotice& d) {
        d._isPopup = true;
        d._description = noticeText;
        d._lastSelectable = noticeClose;
    });
    zuUiDataNotice* notice = screen.dataNotice;
    noticeClose->onClick.AddListener(notice, [notice] { notice->CTreeUINodeBase::Exit(); });

    // The tree, once every node exists.
    screen.tree = canvasObject->AddConfigured<CUtility::CTreeUIRoot>([&](CUtility::CTreeUIRoot& r) {
        r._canvas = screen.canvas;
        r._raycaster = raycaster;
        r._rootNode = screen.game;
        // The tree finds the dialog by its node name, so this string must match the name given to
        // the node above. The captured r refers to the tree component itself, not to a local of
        // this configuring step.
        r._exitOnRoot.AddListener(&r, [&r] { r.Enter("pnExitGame"); });
    });
    CUtility::CTreeUIRoot* tree = screen.tree;
    // Wired here and not beside the button's creation, because the tree did not exist at that
    // point.
    detailButton->onClick.AddListener(tree, [tree] { tree->Enter("pnDetail"); });
    // The watcher sits on the canvas because it has to keep updating while the notice dialog is
    // closed.
    screen.dataNoticeWatch =
        canvasObject->AddConfigured<zuUiDataNoticeWatch>([&](zuUiDataNoticeWatch& w) {
            w._tree = tree;
            w._dialog = notice;
        });

    // The floating texts of this scene. One made earlier on demand (no layout, so it showed
    // nothing) takes this screen's template and layers instead of refusing a second one.
    auto configureDisplay = [&](zuUiDisplay& d) {
        d._pnSellPriceTemplate = zuFloatingTextTemplate::Make(data.floatingText);
        // A reused display may still hold text roots from before; without the clear, this screen's
        // layers would be added behind them and the indexes would shift.
        d._pnTextRoots.clear();
        for (GameObject* layer : layers)
            d._pnTextRoots.emplace_back(layer);
    };
    // Asks whether a display exists before touching Instance, so that one made by this function
    // goes through AddConfigured with its settings.
    if (zuUiDisplay::isCreated()) {
        screen.display = zuUiDisplay::Instance();
        configureDisplay(*screen.display);
    } else {
        screen.display =
            GameObject::Create("Display")->AddConfigured<zuUiDisplay>([&](zuUiDisplay& d) {
                // The text layers belong to this scene's canvas, so a display made here is not
                // kept beyond the scene. A reused display keeps whatever value it already had.
                d._dontDestroy = false;
                configureDisplay(d);
            });
    }
    return screen;
}

zuUiVersionCut* BuildVersionCut(GameObject* canvas) {
    // The texts are needed before makeDialog, which resolves the title's key while it builds the
    // window.
    CUtility::TextContainer::Instance();
    GameObject* node = kit::Fill("pnVersionCut", canvas);
    GameObject* window = makeDialog(node, "{version_cut_title}", 600);
    // The translated text serves twice: as the label's first content and as the format the panel
    // keeps for filling that label later.
    const std::string message = kit::Translate("{version_cut_description}");
    engine::ui::Text* description =
        kit::Label("lbDescription", window, {40, 220, 820, 220}, message, 40);
    kit::Button("btnUpdate", window, {265, 50, 370, 120}, "{version_cut_button}", 38, kButtonColor);
    auto* panel = node->AddConfigured<zuUiVersionCut>([&](zuUiVersionCut& d) {
        d._isPopup = true;
        d._descriptionFormat = message;
        d._description = description;
    });
    node->SetActive(false);  // shown only when the intro enters it
    return panel;
}

}  // namespace zuGameScreenLayout
