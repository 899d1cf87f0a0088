/*
 * Builds the menu screens as object trees, from frame to list to entry, and returns raw pointers
 * to the finished components in a Menus record. Build runs the sequence: makeMenu creates a framed
 * pop-up with an empty body, a build function fills that body, and the menus are then hidden and
 * wired to the bar's buttons. Scrolling lists share makeList and entry, which turn offsets counted
 * from the top into rectangles measured from the bottom. The code here sets positions, fixed texts
 * and button listeners, while item names, prices and levels start empty for the list components to
 * fill. Entries are matched to items by creation order, so that order matters.
 */
#include "ui/lists/zuUiMenus.h"

#include <string>
#include <string_view>

#include "core/economy/zuGame.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/lists/zuUiMartItem.h"
#include "ui/lists/zuUiMartItemRoot.h"
#include "ui/lists/zuUiMenuBar.h"
#include "ui/lists/zuUiMenuPanel.h"
#include "ui/lists/zuUiWorkerItem.h"
#include "ui/lists/zuUiWorkerItemRoot.h"
#include "ui/panels/zuUiLayoutKit.h"
#include "ui/settings/zuUiConfigItemRoot.h"
#include "ui/settings/zuUiSavedGame.h"
#include "ui/shop/zuUiAdItem.h"
#include "ui/shop/zuUiBillItem.h"
#include "ui/shop/zuUiBillItemRoot.h"
#include "ui/tree/CTreeUIRoot.h"

namespace zuUiMenus {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::TextAnchor;
using zuUiLayoutKit::kButtonColor;
using zuUiLayoutKit::kDimColor;
using zuUiLayoutKit::kQuietButtonColor;
using zuUiLayoutKit::kWindowColor;
namespace kit = zuUiLayoutKit;

// The menus cover the floor: from the bottom panel's top to the top panel's foot. They lie in
// the game panel, so a notch that moves the top panel down shortens them with the floor.
constexpr float kMenuBottom = 420;
// Distance from the panel's top edge, not a y coordinate: kMenuBottom and kMenuTop are both passed
// to kit::Inset as margins.
constexpr float kMenuTop = 200;
// The height the menu has when the panel fills the whole canvas. Rectangles are computed against
// this value, and kit::PinToTop receives it so that they keep their distance from the top when the
// real panel is shorter.
constexpr float kMenuHeight = kit::kCanvasHeight - kMenuBottom - kMenuTop;
constexpr float kListWidth = 1040;
// The 130 units taken off are 20 below the body and 110 above it for the title row; makeMenu
// derives its top margin from the same difference, so the two stay in step.
constexpr float kListHeight = kMenuHeight - 130;
constexpr float kMartEntryHeight = 230;
// Holds the 370 unit hire or status panel at the foot and the name line from 380 to 440 above it.
// Raising the row count or row spacing in buildWorkers means raising this too.
constexpr float kWorkerEntryHeight = 450;
constexpr float kShopEntryHeight = 170;
constexpr float kHeadingHeight = 80;
// Added after each entry, the last one included, so a list's content ends with 10 empty units.
constexpr float kGap = 10;

constexpr Color kMenuColor{0.1f, 0.11f, 0.15f, 0.97f};
constexpr Color kEntryColor{0.18f, 0.19f, 0.26f, 1};
constexpr Color kSubtleText{0.72f, 0.74f, 0.8f, 1};
constexpr Color kGoldText{1, 0.87890625f, 0, 1};
constexpr Color kSoldOutColor{0.05f, 0.05f, 0.07f, 0.85f};

// Text in braces, such as "{mart_buy}", is a language key; an empty string marks a label whose
// text is set later by the component that receives it.
engine::ui::Text* leftLabel(std::string name, GameObject* parent, engine::Rect rect,
                            std::string_view textOrKey, int fontSize,
                            Color color = Color::white()) {
    engine::ui::Text* label = kit::Label(std::move(name), parent, rect, textOrKey, fontSize, color);
    label->alignment = TextAnchor::MiddleLeft;
    return label;
}

// Finds the caption by the child name "Label", so it depends on the name kit::Button gives its
// text object. A button without such a child yields null, and the field it is assigned to then
// stays empty.
engine::ui::Text* buttonLabel(engine::ui::Button* button) {
    GameObject* label = button->gameObject().FindChild("Label");
    return label ? label->GetComponent<engine::ui::Text>() : nullptr;
}

// A menu node over the band, with its title and a close button; the list area is returned.
struct Menu {
    zuUiMenuPanel* node;
    // Parent for the menu's own content; it excludes the title row and stretches with the menu.
    GameObject* body;
};
// The frame and the body are insets, so they follow the panel's size, while the title and the
// close button have fixed rectangles and are pinned to the top. The component is added before the
// close button because the button's listener needs the node pointer.
Menu makeMenu(std::string name, GameObject* panel, std::string_view titleKey) {
    GameObject* object = kit::Inset(std::move(name), panel, 0, kMenuBottom, 0, kMenuTop);
    object->AddComponent<engine::ui::Image>()->set_color(kMenuColor);
    GameObject* title =
        &leftLabel("lbTitle", object, {40, kMenuHeight - 110, 760, 90}, titleKey, 48)->gameObject();
    kit::PinToTop(title, kMenuHeight);
    auto* node = object->AddConfigured<zuUiMenuPanel>([](zuUiMenuPanel& p) { p._isPopup = true; });
    engine::ui::Button* close = kit::Button("btnClose", object, {840, kMenuHeight - 110, 200, 90},
                                            "{common_close}", 34, kQuietButtonColor);
    kit::PinToTop(&close->gameObject(), kMenuHeight);
    // The qualified call runs the base class's Exit directly, without virtual dispatch. The node
    // is both the listener's owner argument and the object it closes.
    close->onClick.AddListener(node, [node] { node->CTreeUINodeBase::Exit(); });
    node->_lastSelectable = close;
    // The top margin works out as kMenuHeight - 20 - (kMenuHeight - 130) = 110, which is exactly
    // where the title's rectangle ends.
    GameObject* body = kit::Inset("pnBody", object, 20, 20, 20, kMenuHeight - 20 - kListHeight);
    return {node, body};
}

// A vertical scroll view filling parent; entries go into the returned content, placed from
// its top by Place.
struct List {
    engine::ui::ScrollRect* view;
    GameObject* content;
    // The full content height, kept because entry needs it to convert a distance from the top into
    // a y measured from the bottom. It must equal the sum of everything placed in the list.
    float height;
};
// The caller must know the content height beforehand, since nothing here grows the content as
// entries are added. Too small a value would put the last entries below the content's foot, at
// negative y.
List makeList(GameObject* parent, float contentHeight) {
    GameObject* view = kit::Fill("svList", parent);
    view->AddComponent<engine::ui::Image>()->set_color({0, 0, 0, 0.01f});  // catches drags
    view->AddComponent<engine::ui::RectMask2D>();
    GameObject* content = engine::GameObject::CreateUI("Content", view);
    engine::RectTransform& r = *content->rectTransform();
    // Anchored along the view's top edge with the pivot at the top: a width delta of 0 means as
    // wide as the view, and position 0 shows the first entry. A taller content therefore extends
    // downwards only.
    r.setAnchorMin({0, 1});
    r.setAnchorMax({1, 1});
    r.setPivot({0.5f, 1});
    r.setSizeDelta({0, contentHeight});
    r.setAnchoredPosition({0, 0});
    auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    // Clamped stops the content at its ends instead of letting it be pulled past them.
    scroll->movementType = engine::ui::ScrollRect::MovementType::Clamped;
    scroll->set_content(content->rectTransform());
    return {scroll, content, contentHeight};
}
// An entry's rectangle in the list, `top` layout units below the content's top.
GameObject* entry(std::string name, const List& list, float top, float height) {
    // Flips the axis: in a mart list of 5 items the height is 1300, so item 0 with top 100 and
    // height 230 gets y = 1300 - 100 - 230 = 970, and item 4 with top 1060 gets y = 10.
    GameObject* object = kit::Rect(std::move(name), list.content,
                                   {0, list.height - top - height, kListWidth, height});
    object->AddComponent<engine::ui::Image>()->set_color(kEntryColor);
    return object;
}

// -- mart --------------------------------------------------------------------------------------

zuUiMartItemRoot* buildMart(GameObject* body, int items) {
    // Each item takes 230 + 10 units, and 100 are reserved for the income line: 5 items give 5 *
    // 240 + 100 = 1300. With no items the list still shows the income line.
    const float height = static_cast<float>(items) * (kMartEntryHeight + kGap) + 100;
    List list = makeList(body, height);
    // The income heads the list.
    GameObject* head = kit::Rect("pnTotalIncome", list.content, {0, height - 90, kListWidth, 90});
    leftLabel("lbTotalIncomeTitle", head, {30, 0, 420, 90}, "{mart_total_income}", 34, kSubtleText);
    engine::ui::Text* income =
        kit::Label("lbTotalIncome", head, {460, 0, 560, 90}, "0", 40, kGoldText);
    income->alignment = TextAnchor::MiddleRight;
    // The list component pairs entries with items by hierarchy order, so the entries have to be
    // created in item order. The number in the object's name plays no part in that pairing.
    for (int i = 0; i < items; ++i) {
        GameObject* object =
            entry("Item" + std::to_string(i), list,
                  100 + static_cast<float>(i) * (kMartEntryHeight + kGap), kMartEntryHeight);
        engine::ui::Text* name = leftLabel("lbName", object, {30, 160, 640, 56}, "", 40);
        engine::ui::Text* summary =
            leftLabel("lbSummary", object, {30, 110, 640, 44}, "", 28, kSubtleText);
        GameObject* buy = kit::Rect("pnBuy", object, {660, 0, 380, kMartEntryHeight});
        engine::ui::Text* price = kit::Label("lbPrice", buy, {20, 140, 340, 60}, "", 36, kGoldText);
        engine::ui::Button* buyButton =
            kit::Button("btnBuy", buy, {20, 25, 340, 100}, "{mart_buy}", 36, kButtonColor);
        // Overlaps the lower part of pnBuy, from x 660 to 1040 and y 0 to 110, so the two panels
        // are meant to be shown one at a time.
        GameObject* status = kit::Rect("pnStatus", object, {0, 0, kListWidth, 110});
        engine::ui::Text* level = leftLabel("lbLevel", status, {30, 25, 170, 60}, "", 34);
        engine::ui::Text* description =
            leftLabel("lbDescription", status, {210, 25, 460, 60}, "", 30, kSubtleText);
        // Starts without a caption; buttonLabel hands its text object to the entry separately so
        // the caption can be changed later.
        engine::ui::Button* upgrade =
            kit::Button("btnUpgrade", status, {680, 5, 340, 100}, "", 34, kButtonColor);
        object->AddConfigured<zuUiMartItem>([&](zuUiMartItem& e) {
            e._lbName = name;
            e._lbSummary = summary;
            e._lbPrice = price;
            e._btnBuy = buyButton;
            e._lbLevel = level;
            e._lbDescription = description;
            e._lbUpgrade = buttonLabel(upgrade);
            e._btnUpgrade = upgrade;
            e._pnBuy = buy;
            e._pnStatus = status;
        });
        // The entry starts in its buy state. Only the inner panel is hidden: the entry itself must
        // stay active, because the list collects active descendants.
        status->SetActive(false);
    }
    return list.content->AddConfigured<zuUiMartItemRoot>(
        [&](zuUiMartItemRoot& r) { r._lbTotalIncome = income; });
}

// -- workers -----------------------------------------------------------------------------------

zuUiWorkerItemRoot* buildWorkers(GameObject* body, const Counts& counts) {
    // Six workers give 6 * 460 = 2760 units; there is no heading, so worker 0 starts at the very
    // top.
    const float height = static_cast<float>(counts.workers) * (kWorkerEntryHeight + kGap);
    List list = makeList(body, height);
    for (int i = 0; i < counts.workers; ++i) {
        GameObject* object =
            entry("Worker" + std::to_string(i), list,
                  static_cast<float>(i) * (kWorkerEntryHeight + kGap), kWorkerEntryHeight);
        engine::ui::Text* name = leftLabel("lbName", object, {30, 380, 480, 60}, "", 40);
        GameObject* sellPrice = kit::Rect("pnSellPrice", object, {520, 380, 500, 60});
        engine::ui::Text* sellPriceLabel =
            kit::Label("lbSellPrice", sellPrice, {0, 0, 500, 60}, "", 36, kGoldText);
        sellPriceLabel->alignment = TextAnchor::MiddleRight;
        // Has the same rectangle as pnStatus below, so the hire view and the upgrade rows take
        // turns in one place.
        GameObject* hire = kit::Rect("pnHire", object, {0, 0, kListWidth, 370});
        leftLabel("lbHireCostTitle", hire, {30, 210, 620, 50}, "{worker_hire_cost}", 30,
                  kSubtleText);
        engine::ui::Text* hireCost =
            leftLabel("lbHireCost", hire, {30, 130, 620, 70}, "", 44, kGoldText);
        engine::ui::Button* hireButton =
            kit::Button("btnHire", hire, {680, 130, 340, 110}, "{worker_hire}", 38, kButtonColor);
        GameObject* status = kit::Rect("pnStatus", object, {0, 0, kListWidth, 370});
        const std::size_t index = static_cast<std::size_t>(i);
        // A workerRows vector shorter than the worker count is fine: workers beyond its end get 3
        // rows. An explicit 0 is kept and gives an entry without rows.
        const int rows = index < counts.workerRows.size() ? counts.workerRows[index] : 3;
        std::vector<zuUiWorkerStatusItem> items;
        for (int r = 0; r < rows; ++r) {
            // Rows run downwards from y 250 in steps of 120, giving 250, 130 and 10 for three
            // rows. That is the most the panel holds, as a fourth would start at -110.
            GameObject* row = kit::Rect("Row" + std::to_string(r), status,
                                        {0, 250 - static_cast<float>(r) * 120, kListWidth, 110});
            // The reference is valid only until the next emplace_back, which may move the vector's
            // storage, so the record is filled completely within this pass.
            zuUiWorkerStatusItem& item = items.emplace_back();
            item._lbLevel = leftLabel("lbLevel", row, {30, 25, 170, 60}, "", 32);
            item._lbDescription =
                leftLabel("lbDescription", row, {210, 25, 460, 60}, "", 28, kSubtleText);
            engine::ui::Button* upgrade =
                kit::Button("btnUpgrade", row, {680, 5, 340, 100}, "", 34, kButtonColor);
            item._btnUpgrade = upgrade;
            item._lbUpgrade = buttonLabel(upgrade);
        }
        object->AddConfigured<zuUiWorkerItem>([&](zuUiWorkerItem& e) {
            e._lbName = name;
            e._pnHire = hire;
            e._lbHireCost = hireCost;
            e._btnHire = hireButton;
            e._pnStatus = status;
            e._pnSellPrice = sellPrice;
            e._lbSellPrice = sellPriceLabel;
            // Hands the rows over to the entry; the local vector must not be read after this. Row
            // r of the vector is item r of the worker, so the order made by the loop is kept.
            e._statusItems = std::move(items);
        });
        // Starts every worker as not hired: the upgrade rows and the income are hidden and the
        // hire panel is left visible.
        status->SetActive(false);
        sellPrice->SetActive(false);
    }
    return list.content->AddComponent<zuUiWorkerItemRoot>();
}

// -- shop --------------------------------------------------------------------------------------

zuUiAdItem* buildAd(std::string name, const List& list, float top, std::string_view jarKey,
                    bool purple) {
    // The reward is attached here rather than in the ad component: the view button only starts the
    // ad, and the jar is added when the ad reports that it finished.
    GameObject* object = entry(std::move(name), list, top, kShopEntryHeight);
    leftLabel("lbTitle", object, {30, 90, 640, 60}, jarKey, 34);
    engine::ui::Text* description = leftLabel("lbDescription", object, {30, 30, 640, 50},
                                              "{ad_item_description}", 28, kSubtleText);
    engine::ui::Button* view =
        kit::Button("btnView", object, {680, 35, 340, 100}, "{ad_item_title}", 34, kButtonColor);
    auto* ad = object->AddConfigured<zuUiAdItem>([&](zuUiAdItem& a) {
        a._description = description;
        a._btnView = view;
    });
    view->onClick.AddListener(ad, [ad] { ad->ViewRewardAd(); });
    // The kind of jar is captured by value, because the listener runs long after this function has
    // returned.
    ad->_onRewardedAdsFinished.AddListener(ad, [purple] {
        // An ad can finish when no game object exists; the reward is then dropped instead of being
        // added through Instance().
        if (!zuGame::isCreated()) return;
        if (purple)
            zuGame::Instance()->AddFreePurpleJar(kAdJarAmount);
        else
            zuGame::Instance()->AddFreeGoldJar(kAdJarAmount);
    });
    return ad;
}

zuUiBillItem* buildProduct(std::string name, const List& list, float top,
                           const std::string& productId, bool promotion) {
    GameObject* object = entry(std::move(name), list, top, kShopEntryHeight);
    engine::ui::Text* description = leftLabel("lbDescription", object, {30, 90, 640, 60}, "", 34);
    engine::ui::Text* rawPrice =
        leftLabel("lbRawPrice", object, {30, 30, 640, 50}, "", 28, kSubtleText);
    engine::ui::Button* purchase =
        kit::Button("btnPurchase", object, {680, 35, 340, 100}, "", 34, kButtonColor);
    GameObject* soldOut = nullptr;
    // Only promotions get a sold-out cover. It spans x 660 to 1040 and the full entry height, so
    // it covers the whole purchase button, and it is created after the button to come later among
    // the siblings. For packs _pnSoldOut stays unset.
    if (promotion) {
        soldOut = &kit::Image("pnSoldOut", object, {660, 0, 380, kShopEntryHeight}, kSoldOutColor)
                       ->gameObject();
        kit::Label("lbSoldOut", soldOut, {0, 0, 380, kShopEntryHeight}, "{shop_sold_out}", 36,
                   kSubtleText);
        soldOut->SetActive(false);
    }
    auto* item = object->AddConfigured<zuUiBillItem>([&](zuUiBillItem& b) {
        b._productId = productId;
        b._description = description;
        b._rawPrice = rawPrice;
        // The final price is the caption of the purchase button itself, while the raw price has
        // its own label on the left.
        b._finalPrice = buttonLabel(purchase);
        b._btnPurchase = purchase;
        if (soldOut) b._pnSoldOut = soldOut;
    });
    // The listener passes no product id; Purchase works on the item whose _productId was set just
    // above.
    purchase->onClick.AddListener(item, [item] { item->Purchase(); });
    return item;
}

zuUiBillItemRoot* buildShop(GameObject* body, const Counts& counts, std::vector<zuUiAdItem*>& ads) {
    const float row = kShopEntryHeight + kGap;
    // With the default 3 promotions and 9 packs this is 2 * 180 + 2 * 80 + 12 * 180 = 2680. Any
    // block added below needs its height added here as well.
    const float height = 2 * row + 2 * kHeadingHeight +
                         static_cast<float>(counts.promotions.size() + counts.packs.size()) * row;
    List list = makeList(body, height);
    // Running distance from the top, advanced after each block: ads at 0 and 180, the promotion
    // heading at 360, promotions from 440, the second heading at 980, packs from 1060. It finishes
    // at 2680, equal to the height.
    float top = 0;
    ads.push_back(buildAd("AdPurpleJar", list, top, "{jar_purple_name}", true));
    top += row;
    ads.push_back(buildAd("AdGoldJar", list, top, "{jar_gold_name}", false));
    top += row;
    engine::ui::Text* promotionHeading =
        leftLabel("lbPromotionHeading", list.content,
                  {30, height - top - kHeadingHeight, 980, kHeadingHeight},
                  "{shop_promotion_heading}", 38, kGoldText);
    top += kHeadingHeight;
    std::vector<engine::Ref<zuUiBillItem>> promotions, packs;
    // The loop advances top together with i, so an empty product list leaves top unchanged and the
    // next heading follows directly.
    for (std::size_t i = 0; i < counts.promotions.size(); ++i, top += row)
        promotions.emplace_back(
            buildProduct("Promotion" + std::to_string(i), list, top, counts.promotions[i], true));
    engine::ui::Text* normalHeading = leftLabel(
        "lbNormalHeading", list.content, {30, height - top - kHeadingHeight, 980, kHeadingHeight},
        "{shop_normal_heading}", 38, kGoldText);
    top += kHeadingHeight;
    for (std::size_t i = 0; i < counts.packs.size(); ++i, top += row)
        packs.emplace_back(
            buildProduct("Pack" + std::to_string(i), list, top, counts.packs[i], false));
    return list.content->AddConfigured<zuUiBillItemRoot>([&](zuUiBillItemRoot& r) {
        r._promotionDescription = promotionHeading;
        r._normalDescription = normalHeading;
        r._promotionProducts = std::move(promotions);
        r._normalProducts = std::move(packs);
    });
}

// -- settings ----------------------------------------------------------------------------------

engine::ui::Slider* makeSlider(std::string name, GameObject* parent, engine::Rect rect) {
    // The track image is also the slider's own object. The fill is created with zero width because
    // the slider sizes it once it is set as the fill rectangle.
    engine::ui::Image* track = kit::Image(std::move(name), parent, rect, {0.25f, 0.26f, 0.32f, 1});
    GameObject* bar = &track->gameObject();
    GameObject* area = kit::Fill("Fill Area", bar);
    engine::ui::Image* fill =
        kit::Image("Fill", area, {0, 0, 0, rect.height}, {0.95f, 0.75f, 0.2f, 1});
    // Lets a press on the filled part reach the track, where the slider component sits.
    fill->raycastTarget = false;
    auto* slider = bar->AddComponent<engine::ui::Slider>();
    slider->set_fillRect(fill->gameObject().rectTransform());
    return slider;
}

engine::ui::Toggle* makeToggle(std::string name, GameObject* parent, engine::Rect rect,
                               std::string_view key) {
    engine::ui::Image* background = kit::Image(std::move(name), parent, rect, kQuietButtonColor);
    GameObject* object = &background->gameObject();
    // The mark covers the entire background, so an active toggle changes colour as a whole. The
    // caption is created after it so that it comes later among the siblings and is not hidden by
    // the mark.
    engine::ui::Image* check =
        kit::Image("imgCheck", object, {0, 0, rect.width, rect.height}, kButtonColor);
    check->raycastTarget = false;
    kit::Label("Label", object, {0, 0, rect.width, rect.height}, key, 32);
    auto* toggle = object->AddComponent<engine::ui::Toggle>();
    toggle->targetGraphic = background;
    toggle->set_graphic(check);
    return toggle;
}

zuUiConfigItemRoot* buildConfig(GameObject* body, zuUiMenuPanel* clearData) {
    // Rectangles here count down from the body's top. A slider is 50 high and its caption 90, so
    // the offsets 100 and 120 put both centres at top - 75.
    const float top = kListHeight;
    leftLabel("lbBgm", body, {30, top - 120, 300, 90}, "{config_bgm}", 36);
    engine::ui::Slider* bgm = makeSlider("sliderBgm", body, {340, top - 100, 440, 50});
    engine::ui::Toggle* muteBgm =
        makeToggle("tgMuteBgm", body, {810, top - 120, 210, 90}, "{config_mute}");
    leftLabel("lbSfx", body, {30, top - 260, 300, 90}, "{config_sfx}", 36);
    engine::ui::Slider* sfx = makeSlider("sliderSfx", body, {340, top - 240, 440, 50});
    engine::ui::Toggle* muteSfx =
        makeToggle("tgMuteSfx", body, {810, top - 260, 210, 90}, "{config_mute}");
    leftLabel("lbNotification", body, {30, top - 400, 400, 90}, "{config_notification}", 36);
    engine::ui::Toggle* on =
        makeToggle("tgNotificationOn", body, {560, top - 400, 220, 90}, "{config_on}");
    engine::ui::Toggle* off =
        makeToggle("tgNotificationOff", body, {800, top - 400, 220, 90}, "{config_off}");
    auto* group = body->AddComponent<engine::ui::ToggleGroup>();
    // The states are set before the toggles join the group, so the group receives one toggle that
    // is on and one that is off.
    on->set_isOn(true);
    off->set_isOn(false);
    on->set_group(group);
    off->set_group(group);
    engine::ui::Button* save =
        kit::Button("btnSave", body, {30, top - 580, 480, 120}, "{config_save}", 38, kButtonColor);
    engine::ui::Button* load =
        kit::Button("btnLoad", body, {540, top - 580, 480, 120}, "{config_load}", 38, kButtonColor);
    engine::ui::Button* erase = kit::Button("btnClearData", body, {30, top - 760, 990, 120},
                                            "{config_delete_data}", 38, {0.7f, 0.25f, 0.25f, 1});
    // Pins the direct children in one go, so it has to come after the last widget is created; one
    // added later would miss it. This body has no scroll view, so a shorter panel takes space from
    // the foot, below the erase button.
    for (const auto& child : body->children())
        kit::PinToTop(child.get(), kListHeight);
    auto* list = body->AddConfigured<zuUiConfigItemRoot>([&](zuUiConfigItemRoot& r) {
        r._sliderBgm = bgm;
        r._tgMuteBgm = muteBgm;
        r._sliderSfx = sfx;
        r._tgMuteSfx = muteSfx;
        r._tgNotificationOn = on;
        r._tgNotificationOff = off;
        r._btnSave = save;
        r._btnLoad = load;
    });
    save->onClick.AddListener(list, [] { zuUiSavedGame::Save(); });
    load->onClick.AddListener(list, [list] {
        // The audio controls are redrawn only when Load reports success; otherwise they keep what
        // they show.
        if (zuUiSavedGame::Load()) list->ShowAudioSettings();
    });
    erase->onClick.AddListener(list, [list, clearData] {
        // The tree root is looked up at the press, not now, because it is made after the menus are
        // built. If no root is found among the parents, the press does nothing.
        if (CUtility::CTreeUIRoot* root =
                list->gameObject().GetComponentInParent<CUtility::CTreeUIRoot>())
            root->Enter(clearData);
    });
    return list;
}

// Placed under the canvas rather than the game panel, so its dim image covers the full canvas,
// including the bars the menus leave in view.
zuUiMenuPanel* buildClearData(GameObject* canvas) {
    GameObject* node = kit::Fill("pnClearData", canvas);
    kit::Image("imgDim", node, {0, 0, kit::kCanvasWidth, kit::kCanvasHeight}, kDimColor);
    const float height = 560;
    // Centred vertically by splitting the remaining canvas height evenly above and below the 560
    // unit window.
    GameObject* window =
        &kit::Image("pnWindow", node, {90, (kit::kCanvasHeight - height) / 2, 900, height},
                    kWindowColor)
             ->gameObject();
    kit::Label("lbTitle", window, {40, height - 130, 820, 90}, "{config_delete_data}", 52);
    kit::Label("lbDescription", window, {40, 200, 820, 200}, "{config_delete_data_confirm}", 38);
    engine::ui::Button* cancel = kit::Button("btnCancel", window, {60, 50, 370, 120},
                                             "{common_cancel}", 38, kQuietButtonColor);
    engine::ui::Button* confirm = kit::Button("btnConfirm", window, {470, 50, 370, 120},
                                              "{config_delete_data}", 38, {0.7f, 0.25f, 0.25f, 1});
    auto* panel = node->AddConfigured<zuUiMenuPanel>([&](zuUiMenuPanel& p) {
        p._isPopup = true;
        // The cancel button is the one registered here, not the button that erases.
        p._lastSelectable = cancel;
    });
    cancel->onClick.AddListener(panel, [panel] { panel->CTreeUINodeBase::Exit(); });
    confirm->onClick.AddListener(panel, [] { zuUiSavedGame::ClearData(); });
    return panel;
}

}  // namespace

// Leaves workerRows empty, so buildWorkers gives every worker 3 rows.
Counts DefaultProducts(int martItems, int workers) {
    Counts counts;
    counts.martItems = martItems;
    counts.workers = workers;
    // Promotion ids count from 0 (promotion_type0 to promotion_type2), whereas categories and
    // types of the packs count from 1, from consumable_category1_type1 to
    // consumable_category3_type3. Each id is passed on unchanged as the product id of its shop
    // entry.
    for (int i = 0; i < 3; ++i)
        counts.promotions.push_back("promotion_type" + std::to_string(i));
    for (int category = 1; category <= 3; ++category)
        for (int type = 1; type <= 3; ++type)
            counts.packs.push_back("consumable_category" + std::to_string(category) + "_type" +
                                   std::to_string(type));
    return counts;
}

Menus Build(GameObject* panel, GameObject* canvas, GameObject* bottomBar, const Counts& counts) {
    Menus menus;
    Menu mart = makeMenu("pnMart", panel, "{mart_tab}");
    menus.mart = mart.node;
    menus.martList = buildMart(mart.body, counts.martItems);
    Menu worker = makeMenu("pnWorker", panel, "{worker_tab}");
    menus.worker = worker.node;
    menus.workerList = buildWorkers(worker.body, counts);
    Menu shop = makeMenu("pnShop", panel, "{shop_tab}");
    menus.shop = shop.node;
    menus.shopList = buildShop(shop.body, counts, menus.ads);
    Menu config = makeMenu("pnConfig", panel, "{config_tab}");
    menus.config = config.node;
    // Built before the settings list, because the erase button's listener captures this pointer.
    menus.clearData = buildClearData(canvas);
    menus.configList = buildConfig(config.body, menus.clearData);
    // Hidden only after everything is built. The lists bind on their first frame, so an inactive
    // menu leaves its list unbound until it is opened.
    for (zuUiMenuPanel* node :
         {menus.mart, menus.worker, menus.shop, menus.config, menus.clearData})
        node->gameObject().SetActive(false);  // shown when entered

    menus.bar = bottomBar->AddConfigured<zuUiMenuBar>([&](zuUiMenuBar& b) {
        // The erase confirmation is left out, so the bar does not count it among the menus it
        // switches between.
        b._menus = {
            engine::Ref<zuUiMenuPanel>(menus.mart), engine::Ref<zuUiMenuPanel>(menus.worker),
            engine::Ref<zuUiMenuPanel>(menus.shop), engine::Ref<zuUiMenuPanel>(menus.config)};
    });
    const struct {
        const char* name;
        const char* key;
        zuUiMenuPanel* menu;
    } tabs[] = {{"btnMart", "{mart_tab}", menus.mart},
                {"btnWorker", "{worker_tab}", menus.worker},
                {"btnShop", "{shop_tab}", menus.shop},
                {"btnConfig", "{config_tab}", menus.config}};
    // Buttons are 245 wide with gaps of 20, so they start at 20, 285, 550 and 815 and the last
    // ends at 1060. A fifth tab would need narrower buttons.
    float x = 20;
    for (const auto& tab : tabs) {
        engine::ui::Button* button =
            kit::Button(tab.name, bottomBar, {x, 20, 245, 120}, tab.key, 36, kQuietButtonColor);
        // Copied into locals so that the listener holds the two pointers by value; menus and tabs
        // belong to this call and are gone when a button is pressed.
        zuUiMenuBar* bar = menus.bar;
        zuUiMenuPanel* menu = tab.menu;
        button->onClick.AddListener(bar, [bar, menu] { bar->Open(menu); });
        x += 265;
    }
    return menus;
}

}  // namespace zuUiMenus
