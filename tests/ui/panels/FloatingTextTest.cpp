#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/data/GameData.h"
#include "platform/pool/Pools.h"
#include "platform/testing/GameDriver.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/panels/zuFloatingTextTemplate.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiTextDisplay.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

class FloatingTextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
        for (const char* name : {"Texts0", "Texts1"})
            layers.push_back(MakeRect(name, &canvas->gameObject(), {0, 0, 1080, 1920}));
        display = GameObject::Create("Display")->AddConfigured<zuUiDisplay>([&](zuUiDisplay& d) {
            d._dontDestroy = false;
            d._pnSellPriceTemplate = zuFloatingTextTemplate::Make(config);
            // The position in this list is the layer number that DisplayText picks by order, so
            // Texts0 has to be added before Texts1.
            for (GameObject* layer : layers)
                d._pnTextRoots.emplace_back(layer);
        });
    }
    void TearDown() override {
        engine::Pools::Clear();
        UiTest::TearDown();
    }
    static float alpha(zuUiTextDisplay* text) { return text->canvasGroup()->alpha(); }
    // The pool is looked up by the template the display holds at the moment of the call. After a
    // test swaps the template, this would ask the new template's pool, not the one the text came
    // from.
    bool backInPool(zuUiTextDisplay* text) {
        return engine::Pools::For(display->_pnSellPriceTemplate).IsWaiting(&text->gameObject());
    }

    // A text stays opaque for 0.5 s, then fades for 0.5 s, so it is gone 1.0 s after it appears. A
    // rise covers 80 units in the same 1.0 s. The run times in the tests are chosen around these
    // points.
    zuFloatingTextConfig config{
        .interval = 0.5f, .distance = 80, .fadeDuration = 0.5f, .animationDuration = 1.0f};
    engine::ui::Canvas* canvas = nullptr;
    std::vector<GameObject*> layers;
    zuUiDisplay* display = nullptr;
    engine::GameDriver driver;
};

TEST_F(FloatingTextTest, ATextIsPlacedAtTheWorldPointInTheLayerOfItsOrder) {
    const struct {
        int order;
        std::size_t layer;
    } cases[] = {{0, 0}, {1, 1}, {5, 1}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        zuUiTextDisplay* text =
            display->DisplayText("+1,200", c.order, {300, 700, 0}, AnimationType::None);
        ASSERT_NE(text, nullptr);
        GameObject& object = text->gameObject();
        EXPECT_EQ(object.parent(), layers[c.layer]);
        EXPECT_EQ(object.rectTransform()->pivot(), (Vector2{0.5f, 0}));
        EXPECT_EQ(object.rectTransform()->anchorMin(), (Vector2{0.5f, 0}));
        EXPECT_EQ(object.rectTransform()->anchorMax(), (Vector2{0.5f, 0}));
        // Compares the world position, which must match the requested point even though the text
        // is parented to a layer and anchored at its bottom centre.
        EXPECT_EQ(object.transform().position(), (Vector3{300, 700, 0}));
        EXPECT_EQ(object.transform().localScale(), Vector3::one());
        EXPECT_EQ(text->value(), "+1,200");
        EXPECT_TRUE(object.activeInHierarchy());
    }
}

// At a worker by the canvas's side the text moves in just far enough to stay whole inside
// the canvas, at the largest size its animation shows (a critical one pops past 2.2 times);
// away from the sides it stays on its point.
TEST_F(FloatingTextTest, ATextByTheCanvasSideStaysInsideIt) {
    const struct {
        float x;
        AnimationType animation;
        bool moved;
    } cases[] = {
        {20, AnimationType::Scale, true},       {1060, AnimationType::Scale, true},
        {20, AnimationType::Riseup, true},      {540, AnimationType::Scale, false},
        {300, AnimationType::Riseup, false},    {90, AnimationType::Scale, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << ", animation "
                                        << static_cast<int>(c.animation));
        zuUiTextDisplay* text = display->DisplayText("+1,234,567만", 1, {c.x, 700, 0}, c.animation);
        ASSERT_NE(text, nullptr);
        const float scale = zuUiTextDisplay::LargestScale(c.animation);
        const float half = text->_lbValue->preferredWidth() * scale / 2;
        const Vector2 at = text->rectTransform()->anchoredPosition();
        const float centre = 540 + at.x;  // anchored at the layer's middle
        EXPECT_GE(centre - half, -0.01f);
        EXPECT_LE(centre + half, 1080.01f);
        EXPECT_FLOAT_EQ(text->transform().position().y, 700) << "only sideways";
        if (c.moved)
            EXPECT_TRUE(std::abs(centre - half) < 0.01f || std::abs(centre + half - 1080) < 0.01f)
                << "moved further than needed";
        else
            EXPECT_FLOAT_EQ(centre, c.x);
        engine::Pools::Despawn(&text->gameObject());
    }
}

// The popping text's largest shown scale is what the sideways placement plans for: it passes
// 2.2 (the elastic overshoot) and the frames never show more.
TEST_F(FloatingTextTest, APoppingTextNeverShowsMoreThanItsLargestScale) {
    const float largest = zuUiTextDisplay::LargestScale(AnimationType::Scale);
    EXPECT_GT(largest, zuUiTextDisplay::kScaleTo);
    EXPECT_EQ(zuUiTextDisplay::LargestScale(AnimationType::Riseup), 1);
    zuUiTextDisplay* text = display->DisplayText("+9", 1, {300, 700, 0}, AnimationType::Scale);
    ASSERT_NE(text, nullptr);
    float seen = 0;
    for (int frame = 0; frame < 60; ++frame) {
        driver.RunFrames(1);
        seen = std::max(seen, text->transform().localScale().x);
    }
    EXPECT_LE(seen, largest + 1e-3f);
    EXPECT_GT(seen, zuUiTextDisplay::kScaleTo) << "the pop did not overshoot";
}

TEST_F(FloatingTextTest, ARisingTextClimbsInWholeUnitsAndGoesBackToThePoolWhenFaded) {
    zuUiTextDisplay* text = display->DisplayText("+5", 0, {300, 700, 0}, AnimationType::Riseup);
    ASSERT_NE(text, nullptr);
    // Taken before any frame runs, so it is the height at which the rise begins.
    const float startY = text->rectTransform()->anchoredPosition().y;
    driver.RunFor(0.3);
    const float midY = text->rectTransform()->anchoredPosition().y;
    EXPECT_GT(midY, startY);
    EXPECT_EQ(midY, std::round(midY));  // snapped
    EXPECT_EQ(alpha(text), 1);          // the fade waits _interval
    // Now at 0.75 s, halfway through the fade that runs from 0.5 s to 1.0 s, so alpha must lie
    // strictly between 0 and 1.
    driver.RunFor(0.45);
    EXPECT_LT(alpha(text), 1);
    EXPECT_GT(alpha(text), 0);
    EXPECT_EQ(text->transform().localScale(), Vector3::one());
    // The fade ends after 1 s, before the 1 s rise: back in the pool at once.
    driver.RunFor(0.3);
    EXPECT_TRUE(backInPool(text));
    EXPECT_FALSE(text->gameObject().activeInHierarchy());
}

TEST_F(FloatingTextTest, AScalingTextPopsFromAFifthToTwiceItsSizeAndDoesNotMove) {
    zuUiTextDisplay* text = display->DisplayText("+9", 1, {300, 700, 0}, AnimationType::Scale);
    ASSERT_NE(text, nullptr);
    // The small starting scale must be in place as soon as DisplayText returns; otherwise the text
    // would be drawn at full size before its first animation step. Only x and y start at 0.2, z
    // starts at 1.
    EXPECT_EQ(text->transform().localScale(), (Vector3{0.2f, 0.2f, 1}));
    const Vector2 start = text->rectTransform()->anchoredPosition();
    driver.RunFor(0.5);
    // By 0.5 s the scale has grown by 2 from its start of 0.2. The z axis ends at the same value
    // although it started at 1, so the target is one value for all axes and not a factor on the
    // start.
    EXPECT_NEAR(text->transform().localScale().x, 2.2f, 1e-4);
    EXPECT_NEAR(text->transform().localScale().z, 2.2f, 1e-4);
    EXPECT_EQ(text->rectTransform()->anchoredPosition(), start);
    // Reaches 1.05 s, just past the end of the fade.
    driver.RunFor(0.55);
    EXPECT_TRUE(backInPool(text));
}

TEST_F(FloatingTextTest, WithoutAnimationATextOnlyFadesOut) {
    zuUiTextDisplay* text = display->DisplayText("+1", 0, {300, 700, 0}, AnimationType::None);
    ASSERT_NE(text, nullptr);
    const Vector2 start = text->rectTransform()->anchoredPosition();
    // At 0.7 s the fade has been running for 0.2 s, so a lower alpha together with an unchanged
    // place and scale shows that the fade alone is at work.
    driver.RunFor(0.7);
    EXPECT_EQ(text->rectTransform()->anchoredPosition(), start);
    EXPECT_EQ(text->transform().localScale(), Vector3::one());
    EXPECT_LT(alpha(text), 1);
    driver.RunFor(0.35);
    EXPECT_TRUE(backInPool(text));
}

// Three texts overlap on one time line: the first lives from 0 to 1.0 s, the second from 0.6 to
// 1.6 s, and the third starts at 1.1 s in the object the first one gave back.
TEST_F(FloatingTextTest, TextsShownWhileOthersFadeAreIndependentAndReusedFresh) {
    zuUiTextDisplay* first = display->DisplayText("+1", 1, {100, 100, 0}, AnimationType::Scale);
    first->set_color({1, 0.87890625f, 0, 1});
    first->set_fontSize(60);
    driver.RunFor(0.6);
    zuUiTextDisplay* second = display->DisplayText("+2", 0, {500, 500, 0}, AnimationType::Riseup);
    // At 0.6 s the first text is still fading, so the pool must supply a different object.
    ASSERT_NE(second, first);
    EXPECT_EQ(alpha(second), 1);
    driver.RunFor(0.5);  // the first has faded, the second runs on
    EXPECT_TRUE(backInPool(first));
    EXPECT_FALSE(backInPool(second));
    EXPECT_EQ(second->value(), "+2");

    // Taken again: placed, scaled, shown and opaque afresh; colour and size are the caller's.
    zuUiTextDisplay* again = display->DisplayText("+3", 0, {700, 900, 0}, AnimationType::Riseup);
    // The same object comes back after ending enlarged, transparent and in layer 1, so the checks
    // that follow fail if any of that state is carried over.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->gameObject().parent(), layers[0]);
    EXPECT_EQ(again->transform().position(), (Vector3{700, 900, 0}));
    EXPECT_EQ(again->transform().localScale(), Vector3::one());
    EXPECT_EQ(alpha(again), 1);
    EXPECT_EQ(again->value(), "+3");
    // Ends at 2.2 s, after the third text's fade is over at 2.1 s.
    driver.RunFor(1.1);
    EXPECT_TRUE(backInPool(second));
    EXPECT_TRUE(backInPool(again));
    // Finished texts must leave no tween behind; one still running could go on changing an object
    // that has already been reused.
    EXPECT_EQ(engine::Tweens::activeTweenCount(), 0);
}

TEST_F(FloatingTextTest, WithoutATemplateALayerOrATextDisplayNothingIsShown) {
    zuUiDisplay bare;  // made on demand, with no layout values
    EXPECT_EQ(bare.DisplayText("+1", 0, {}, AnimationType::Riseup), nullptr);

    // Makes a bare UI object without a zuUiTextDisplay, so the pool can supply an object but there
    // is no text to return.
    auto plain = std::make_shared<engine::ObjectTemplate>(
        "Plain", [](GameObject* parent) { return GameObject::CreateUI("Plain", parent); });
    display->_pnSellPriceTemplate = plain;
    EXPECT_EQ(display->DisplayText("+1", 0, {}, AnimationType::Riseup), nullptr);
    // Failing after the object was taken must still return it, or each such call would leave one
    // more active object behind.
    EXPECT_EQ(engine::Pools::For(plain).countActive(), 0);  // handed back

    // A working template again, with the layers removed, so the missing layer is the only cause of
    // the null result.
    display->_pnSellPriceTemplate = zuFloatingTextTemplate::Make(config);
    display->_pnTextRoots.clear();
    EXPECT_EQ(display->DisplayText("+1", 0, {}, AnimationType::Riseup), nullptr);
    EXPECT_EQ(engine::Pools::For(display->_pnSellPriceTemplate).countActive(), 0);
}

}  // namespace
