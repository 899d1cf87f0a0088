// The menus' navigation and layout on the portrait canvas.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "support/AllocationCounter.h"
#include "tests/ui/lists/ListsFixture.h"
#include "ui/lists/zuUiMenuPanel.h"
#include "ui/panels/zuUiExitGame.h"

TEST_F(ListsTest, MenuButtonsSwitchMenusAndEscapeLeadsBackToTheGameThenTheExit) {
    CUtility::CTreeUIRoot* tree = screen.tree;
    Open("btnMart");
    EXPECT_EQ(tree->curNode(), screen.menus.mart);
    Open("btnShop");  // from one menu to another: the first closes
    EXPECT_EQ(tree->curNode(), screen.menus.shop);
    EXPECT_FALSE(driver.IsShown("Canvas/pnGame/pnMart"));
    // Two menus were opened in turn, yet the history holds one entry: switching replaces the open
    // menu instead of stacking the new one on it.
    EXPECT_EQ(tree->historySize(), 1u);
    Open("btnShop");  // its own button closes it
    EXPECT_EQ(tree->curNode(), tree->rootNode());

    Open("btnConfig");
    driver.PressBack();
    driver.RunFrames(3);
    EXPECT_EQ(tree->curNode(), tree->rootNode());
    // The tree is already at its root here, so this second press has no menu left to close and
    // brings up the exit dialog instead.
    driver.PressBack();
    driver.RunFrames(3);
    EXPECT_EQ(tree->curNode(), screen.exitGame);
}

TEST_F(ListsTest, ScrollViewsReachTheirLastEntry) {
    struct Case {
        const char* button;
        const char* view;
        const char* last;
    };
    // The last entries are named by hand from the shipped data, with indices from zero: Item4 is
    // the fifth item. When a list grows, its name here must move too, or the test checks an entry
    // that is no longer the last.
    const Case cases[] = {
        {"btnMart", "Canvas/pnGame/pnMart/pnBody/svList", "Content/Item4/pnBuy/btnBuy"},
        {"btnWorker", "Canvas/pnGame/pnWorker/pnBody/svList", "Content/Worker5/pnHire/btnHire"},
        {"btnShop", "Canvas/pnGame/pnShop/pnBody/svList", "Content/Pack8/btnPurchase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(c.button);
        const std::string last = std::string(c.view) + "/" + c.last;
        auto* view = driver.FindComponent<engine::ui::ScrollRect>(c.view);
        ASSERT_NE(view, nullptr);
        view->set_normalizedPosition({0, 0});  // the bottom end
        driver.RunFrames(2);
        const auto rect = driver.ScreenRect(last);
        const auto area = driver.ScreenRect(c.view);
        // Either lookup can come back empty, so both are checked before they are dereferenced.
        ASSERT_TRUE(rect && area);
        // The button must lie wholly inside the view, not merely touch it. In a view from y 100 to
        // 900, a button at 800 that is 90 high ends at 890 and passes; at 820 it ends at 910 and
        // fails.
        EXPECT_GE(rect->y, area->y);
        EXPECT_LE(rect->y + rect->height, area->y + area->height);
        Open(c.button);  // closed again
    }
}

// Every label of the menus holds its longest text: the Korean and English texts of its keys,
// and amounts of 40 digits in the notation of either language.
TEST_F(ListsTest, LabelsFitTheirLongestTextsInBothLanguages) {
    const std::string big = "9999999999999999999999999999999999999999";
    const BigInteger amount = BigInteger::Parse(big);
    struct AmountLabel {
        std::string path;
        int minDigits;  // 0: BlockUnit() + 1
        int blocks;
        const char* suffix;
    };
    const std::vector<AmountLabel> amounts = {
        {At(kMartList, "pnTotalIncome/lbTotalIncome"), 0, 3, "/m"},
        {At(kMartList, "Item0/pnBuy/lbPrice"), 6, 1, ""},
        {At(kMartList, "Item0/pnStatus/btnUpgrade/Label"), 6, 1, ""},
        {At(kWorkerList, "Worker0/pnSellPrice/lbSellPrice"), 6, 1, "/m"},
        {At(kWorkerList, "Worker0/pnHire/lbHireCost"), 7, 2, ""},
        {At(kWorkerList, "Worker0/pnStatus/Row0/btnUpgrade/Label"), 6, 1, ""},
    };
    for (engine::SystemLanguage language :
         {engine::SystemLanguage::Korean, engine::SystemLanguage::English}) {
        // This changes the device language and the number postfixes but does not rebuild the
        // screen, which stays as SetUp made it. That is enough here, since only the font size and
        // rectangle of each label are read, never its current text.
        UseLanguage(language);
        for (const AmountLabel& a : amounts) {
            SCOPED_TRACE(a.path);
            auto* label = driver.FindComponent<engine::ui::Text>(a.path);
            ASSERT_NE(label, nullptr);
            // A minDigits of zero selects EvaluateFromUnit, which takes only the block count. The
            // total income row thus measures EvaluateFromUnit(amount, 3) plus "/m", and the Item0
            // price row Evaluate(amount, 6, 1) with nothing added.
            const std::string text =
                (a.minDigits ? zuUiAmount::Evaluate(amount, a.minDigits, a.blocks)
                             : zuUiAmount::EvaluateFromUnit(amount, a.blocks)) +
                a.suffix;
            // No wrap width is given, so this is the width of the amount on a single line.
            const float width =
                engine::ui::Text::Measure({.text = text, .fontSize = label->fontSize()}).x;
            EXPECT_LE(width, label->gameObject().rectTransform()->rect().width) << text;
        }
    }
}

// Every label of the menus as the player sees it in Korean and in English, with the lists
// bound (names, summaries, effects, prices): nothing runs past its rectangle.
class MenuTextsTest : public ListsTest,
                      public ::testing::WithParamInterface<engine::SystemLanguage> {
protected:
    // SetUp calls this, so the screen itself is built in the parameter's language, unlike the test
    // above, which switches language afterwards.
    engine::SystemLanguage language() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Languages, MenuTextsTest,
                         ::testing::Values(engine::SystemLanguage::Korean,
                                           engine::SystemLanguage::English));

TEST_P(MenuTextsTest, EveryMenuTextFitsItsLabel) {
    // Every upgrade at a high level, so the effect texts are at their longest.
    for (auto& item : mart->status()._items)
        item.level.set(static_cast<std::int16_t>(item.maxLevel));
    for (const auto& worker : mart->workers()) {
        worker->set_isHired(true);
        for (auto& item : worker->status()._items)
            item.level.set(static_cast<std::int16_t>(item.maxLevel));
    }
    // The store's texts: each product's description from the language files, a long price.
    zuUiShopLinks::Hooks store;
    // The description goes through the same text lookup as the menus: an id of "abc" reads the key
    // "product_abc_description".
    store.getProduct = [](std::string_view id) -> std::optional<engine::StoreProduct> {
        const std::string key = "product_" + std::string(id) + "_description";
        return engine::StoreProduct{std::string(id), "", zuUiAmount::Text(key), "₩999,999"};
    };
    // Replaces the empty hooks from SetUp, and must come before the menus are opened below so that
    // the shop finds these products. TearDown unwires them.
    zuUiShopLinks::Wire(store);
    // The first click opens the menu with the levels, hired workers and products set above; the
    // second closes it again.
    for (const char* button : {"btnMart", "btnWorker", "btnShop", "btnConfig"}) {
        Open(button);
        Open(button);
    }
    for (const char* menu : {"Canvas/pnGame/pnMart", "Canvas/pnGame/pnWorker", "Canvas/pnGame/pnShop", "Canvas/pnGame/pnConfig",
                             "Canvas/pnClearData"}) {
        engine::GameObject* root = driver.Find(menu);
        ASSERT_NE(root, nullptr) << menu;
        std::vector<engine::ui::Text*> labels;
        // The menus are closed by now, so the search has to include inactive objects; without that
        // it could find no labels and the loop would check nothing.
        root->GetComponentsInChildren(labels, true);
        for (engine::ui::Text* label : labels) {
            const float width = label->gameObject().rectTransform()->rect().width;
            // Text wraps at the label's own width, so a text that is too long shows up as extra
            // height, and height is what gets compared.
            const engine::Vector2 size = engine::ui::Text::Measure(
                {.text = label->text(), .fontSize = label->fontSize(), .wrapWidth = width});
            // Half a unit is allowed for rounding: in a label 60 high, a text of 60.4 passes and
            // one of 60.6 fails.
            EXPECT_LE(size.y, label->gameObject().rectTransform()->rect().height + 0.5f)
                << label->gameObject().path() << ": " << label->text();
        }
    }
}

TEST_F(ListsTest, IdleFramesWithAMenuOpenAllocateNothing) {
    for (const char* button : {"btnMart", "btnWorker", "btnShop", "btnConfig"}) {
        SCOPED_TRACE(button);
        Open(button);
        // These frames let the work of opening the menu finish before counting starts, so that
        // only idle frames are measured.
        driver.RunFrames(10);
        testsupport::AllocationWatch watch;
        driver.RunFrames(120);
        // The limit is exact: a single allocation on this thread in any of the 120 frames fails
        // the test. The count is read before the click that closes the menu, which may allocate.
        EXPECT_EQ(watch.count(), 0);
        Open(button);
    }
}

namespace {

// The controls a player reads or presses inside root: buttons, and labels that are not a
// button's own.
void CollectControls(engine::GameObject* root, std::vector<engine::GameObject*>& out) {
    // A hidden object ends the walk for its whole subtree, so the controls of a state not on show
    // are not compared with the visible ones.
    if (!root->activeInHierarchy()) return;
    const bool button = root->GetComponent<engine::ui::Button>() != nullptr;
    const bool label = root->GetComponent<engine::ui::Text>() != nullptr;
    if (button || label) {
        out.push_back(root);
        // A button's own label lies on top of it and would count as an overlap, so the walk stops
        // at the button. A plain label's children are still visited.
        if (button) return;
    }
    for (const auto& child : root->children())
        CollectControls(child.get(), out);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // The width of the shared area, negative when the two are apart; the next line does the same
    // for the height. Both must exceed half a unit, so neighbours that touch or overlap by
    // rounding pass. If a ends at x 100, a b starting at 99.7 shares 0.3 and does not count, while
    // one starting at 90 shares 10 and does if the heights overlap too.
    const float x = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float y = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return x > 0.5f && y > 0.5f;
}

}  // namespace

// Within each menu, with every entry in the state it shows most (bought items, hired
// workers), no two controls cover each other; the menus leave the top and bottom panels and
// the bar in sight.
TEST_F(ListsTest, NothingOverlapsInTheMenus) {
    // Levels and hiring are set before any menu opens, so the entries appear in their bought and
    // hired state.
    for (auto& item : mart->status()._items)
        item.level.set(1);
    for (const auto& worker : mart->workers())
        worker->set_isHired(true);
    struct Menu {
        const char* button;
        const char* path;
    };
    for (const Menu& m : {Menu{"btnMart", "Canvas/pnGame/pnMart"}, Menu{"btnWorker", "Canvas/pnGame/pnWorker"},
                          Menu{"btnShop", "Canvas/pnGame/pnShop"}, Menu{"btnConfig", "Canvas/pnGame/pnConfig"}}) {
        SCOPED_TRACE(m.button);
        Open(m.button);
        std::vector<engine::GameObject*> controls;
        CollectControls(driver.Find(m.path), controls);
        // With fewer than two controls the loops below would compare nothing and pass, so a menu
        // that yields too few stops the test.
        ASSERT_GT(controls.size(), 3u);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Starting at i + 1 takes each pair once and never compares a control with itself: 10
            // controls give 45 pairs.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const auto a = driver.ScreenRect(controls[i]->path());
                const auto b = driver.ScreenRect(controls[j]->path());
                ASSERT_TRUE(a && b);
                EXPECT_FALSE(Overlap(*a, *b))
                    << controls[i]->path() << " / " << controls[j]->path();
            }
        }
        const auto menu = driver.ScreenRect(m.path);
        for (const char* hud :
             {"Canvas/pnGame/pnTop", "Canvas/pnGame/pnBottom", "Canvas/pnGame/pnBottomBar"})
            EXPECT_FALSE(Overlap(*menu, *driver.ScreenRect(hud))) << hud;
        // Closes the menu, so the next one opens from the plain game screen.
        Open(m.button);
    }
}
