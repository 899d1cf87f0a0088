/*
 * Makes a worker sell to one customer with a critical chance of 0 and then of 1, and follows each
 * sale's floating text until it disappears. The fixture builds a display with two text layers, and
 * the active child of a layer shows which kind of text appeared. Each case queues a customer, runs
 * a frame, sells, and checks the text before and during its animation. It then waits until the
 * text is gone, because the next case expects the other layer to be empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bignum/BigNumberUtility.h"
#include "platform/app/SystemLanguage.h"
#include "tests/core/worker/WorkerFixture.h"
#include "ui/panels/zuFloatingTextTemplate.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiTextDisplay.h"

namespace {

// A sale's floating text and a critical one differ in layer, animation, colour, block count
// and height above the worker. Korean amounts are written in the split style, without the
// format's sign.
class WorkerSaleTextTest : public WorkerTest {
protected:
    // The layers are handed to the display in the order of the layers vector, so one index names
    // the same layer in both. The postfixes are reached through static calls and outlive the
    // fixture, hence the reset here and again in TearDown.
    void SetUp() override {
        WorkerTest::SetUp();
        BigNumberUtility::ResetPostfixes();
        engine::GameObject* canvas = engine::GameObject::CreateUI("Texts", shop);
        layers = {engine::GameObject::CreateUI("Layer0", canvas),
                  engine::GameObject::CreateUI("Layer1", canvas)};
        // Wide enough around the worker that no text is moved in from an edge.
        for (engine::GameObject* layer : layers)
            layer->rectTransform()->setSizeDelta({4000, 4000});
        engine::GameObject* d = engine::GameObject::CreateUI("Display", canvas);
        display = d->AddConfigured<zuUiDisplay>([&](zuUiDisplay& u) {
            u._dontDestroy = false;
            u._pnSellPriceTemplate = zuFloatingTextTemplate::Make(data.floatingText);
            for (engine::GameObject* l : layers)
                u._pnTextRoots.emplace_back(l);
        });
        SetBasePrice(0);
        // Between 2^26 and 2^27 a float moves in steps of 8, so 123456789 is stored as 123456792.
        mart->status()._items[zuMartStatus::kSellPrice].primaryValue = 123456789.0f;
        worker = AddMartWorker("w", 300, true, false);
    }
    void TearDown() override {
        WorkerTest::TearDown();
        BigNumberUtility::ResetPostfixes();
    }
    // Finished texts remain as inactive children of their layer, so only an active one counts as
    // shown. Returns null when there is none.
    zuUiTextDisplay* ShownIn(engine::GameObject* layer) {
        for (const auto& child : layer->children()) {
            if (child->activeSelf()) return child->GetComponent<zuUiTextDisplay>();
        }
        return nullptr;
    }

    // As a member it is in force before SetUp runs and until after TearDown, so every amount is
    // written in Korean.
    engine::SystemLanguageOverride korean{engine::SystemLanguage::Korean};
    std::vector<engine::GameObject*> layers;
    zuUiDisplay* display = nullptr;
    zuWorker* worker = nullptr;
};

TEST_F(WorkerSaleTextTest, NormalAndCriticalSalesShowTheirOwnText) {
    struct Case {
        std::string what;
        float crit;
        int layer;
        const char* text;
        engine::Color color;
        float height;
    };
    const BigInteger price = mart->status().sellPrice();
    ASSERT_EQ(price, BigInteger(123456792)) << "the float nearest the base price";
    // 123456792 is 1억, 2345만 and 6792. Two blocks keep the first two parts and drop the 6792
    // without rounding 2345 up.
    const std::vector<Case> cases = {
        {"normal: two blocks, white, rising, 120 up", 0, 0, "1억2345만", engine::Color::white(),
         120},
        {"critical: one block, gold, popping, 160 up", 1, 1, "2억", {1, 0.87890625f, 0, 1}, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mart's own critical chance is cleared by the base fixture, so 0 and 1 here decide
        // the outcome and no random draw can change it.
        worker->_status._items[zuWorkerStatus::kCrit].primaryValue = c.crit;
        Queue(worker);
        Frames(1);
        ASSERT_NE(worker->Sell(), nullptr);
        zuUiTextDisplay* shown = ShownIn(layers[c.layer]);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(ShownIn(layers[1 - c.layer]), nullptr);
        EXPECT_EQ(shown->value(), c.text);
        EXPECT_EQ(shown->color(), c.color);
        // Held by value, so it still gives the starting place after the frames below have moved
        // the text.
        const engine::Vector3 at = shown->gameObject().transform().position();
        const engine::Vector3 above = worker->gameObject().transform().position();
        EXPECT_NEAR(at.x, above.x, 1e-3f);
        EXPECT_NEAR(at.y, above.y + c.height, 1e-3f);
        Frames(10);
        const engine::Vector3 later = shown->gameObject().transform().position();
        const float scale = shown->gameObject().transform().localScale().x;
        if (c.layer == 0) {
            EXPECT_GT(later.y, at.y) << "rises";
            EXPECT_FLOAT_EQ(scale, 1);
        } else {
            EXPECT_FLOAT_EQ(later.y, at.y) << "stays";
            EXPECT_NE(scale, 1) << "pops out";
        }
        Frames(180);
        EXPECT_EQ(ShownIn(layers[c.layer]), nullptr) << "faded out and back in its pool";
    }
}

}  // namespace
