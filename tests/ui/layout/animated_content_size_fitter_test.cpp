/*
 * Runs the fitter frame by frame on a simulated clock and compares the panel's shown size with the
 * time elapsed. The layout element's preferred size is the target and the primary size is where
 * growth begins. Tests change the target or switch the component off and on, then run more frames
 * to see it restart, round, finish early or shrink.
 */
#include "ui/layout/AnimatedContentSizeFitter.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/layout/LayoutElement.h"
#include "support/EngineTest.h"

namespace {

using CUtility::Layout::AnimatedContentSizeFitter;
using CUtility::Layout::Easing;
using engine::GameObject;
using engine::Vector2;
using FitMode = engine::ui::ContentSizeFitter::FitMode;

// A 300-wide panel whose content asks for a preferred height; frames are 1/60 s.
class AnimatedFitterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        panel = GameObject::CreateUI("Panel", canvas);
        // The height of 100 is neither the primary 0 nor the content's 600, so a reading of either
        // one is the fitter's doing.
        panel->rectTransform()->setSizeDelta({300, 100});
        content = panel->AddComponent<engine::ui::LayoutElement>();
        content->preferredWidthValue = 300;
        content->preferredHeightValue = 600;
    }
    AnimatedContentSizeFitter* Fitter(float duration, Vector2 primary,
                                      Easing::EaseType ease = Easing::EaseType::Linear) {
        return panel->AddConfigured<AnimatedContentSizeFitter>([&](AnimatedContentSizeFitter& f) {
            f.verticalFit = FitMode::PreferredSize;
            f._duration = duration;
            f._primarySize = primary;
            f._easeType = ease;
        });
    }
    float height() const { return panel->rectTransform()->rect().height; }
    float width() const { return panel->rectTransform()->rect().width; }

    GameObject* panel = nullptr;
    engine::ui::LayoutElement* content = nullptr;
};

TEST_F(AnimatedFitterTest, GrowsFromThePrimarySizeOverTheDuration) {
    auto* fitter = Fitter(1, {300, 0});
    // No frame has run yet: the primary size shows as soon as the component is added.
    EXPECT_EQ(height(), 0);
    // The first frame's rebuild starts it and its end of frame takes the first step: 0.5 s.
    engine::Engine::RunFrames(30);
    // Linear growth at 30 of 60 frames: half of 600. The tolerance leaves room for rounding to
    // whole units.
    EXPECT_NEAR(height(), 300, 1);
    EXPECT_FALSE(fitter->isAnimationComplete());
    // Makes 70 frames, past the 60 that one second takes, so the size must also hold once it is
    // reached.
    engine::Engine::RunFrames(40);
    EXPECT_EQ(height(), 600);
    EXPECT_TRUE(fitter->isAnimationComplete());
    EXPECT_EQ(fitter->prevSize(), (Vector2{300, 600}));
}

TEST_F(AnimatedFitterTest, ContentChangeMidwayReAimsFromTheShownSize) {
    auto* fitter = Fitter(1, {300, 0});
    // About 31/60 of the way, so the shown height is near 310.
    engine::Engine::RunFrames(31);
    const float shown = height();
    content->preferredHeightValue = 900;
    engine::Engine::RunFrame();
    EXPECT_LT(fitter->timer(), 0.02f);  // restarted at 0, one step in
    // The new run begins at the height on screen, so the panel doesn't jump when its content
    // changes.
    EXPECT_EQ(fitter->prevSize().y, shown);
    EXPECT_EQ(fitter->nextSize().y, 900);
    // With the frame above this makes 30 steps, half the duration. From 310 towards 900 that is
    // 310 + 590 / 2 = 605.
    engine::Engine::RunFrames(29);
    EXPECT_NEAR(height(), shown + (900 - shown) / 2, 1);
    engine::Engine::RunFrames(40);
    EXPECT_EQ(height(), 900);
}

TEST_F(AnimatedFitterTest, SizesStayOnWholeUnits) {
    // 0.7 s is 42 frames, so the 50 below cover the whole growth and a few frames at rest.
    Fitter(0.7f, {300, 0}, Easing::EaseType::OutCubic);
    for (int i = 0; i < 50; ++i) {
        engine::Engine::RunFrame();
        ASSERT_EQ(height(), std::nearbyint(height())) << "frame " << i;
    }
}

TEST_F(AnimatedFitterTest, ZeroDurationTakesTheTargetAtOnce) {
    auto* fitter = Fitter(0, {300, 0});
    engine::Engine::RunFrame();
    EXPECT_EQ(height(), 600);
    EXPECT_TRUE(fitter->isAnimationComplete());
}

TEST_F(AnimatedFitterTest, WidthOnlyChangeIsAppliedWithoutAnimation) {
    auto* fitter =
        panel->AddConfigured<AnimatedContentSizeFitter>([](AnimatedContentSizeFitter& f) {
            f.horizontalFit = FitMode::PreferredSize;
            f.verticalFit = FitMode::PreferredSize;
            f._primarySize = {300, 600};  // starts at its content size: nothing to animate
        });
    engine::Engine::RunFrames(2);
    ASSERT_TRUE(fitter->isAnimationComplete());
    content->preferredWidthValue = 500;
    engine::Engine::RunFrame();
    // The width goes from 300 to 500 within one frame, and the animation still counts as complete
    // because the height target didn't move.
    EXPECT_EQ(width(), 500);
    EXPECT_EQ(height(), 600);
    EXPECT_TRUE(fitter->isAnimationComplete());
}

TEST_F(AnimatedFitterTest, CompleteImmediatelyJumpsToTheTarget) {
    auto* fitter = Fitter(1, {300, 0});
    engine::Engine::RunFrames(10);
    fitter->CompleteImmediately();
    EXPECT_EQ(height(), 600);
    EXPECT_TRUE(fitter->isAnimationComplete());
    // The run was cut short at about 100 of 600; later frames must not resume it.
    engine::Engine::RunFrames(5);
    EXPECT_EQ(height(), 600);
}

TEST_F(AnimatedFitterTest, EverySwitchOnGrowsAgainFromThePrimarySize) {
    auto* fitter = Fitter(1, {300, 0});
    engine::Engine::RunFrames(20);
    fitter->set_enabled(false);  // snaps to the content at once
    EXPECT_EQ(height(), 600);
    EXPECT_TRUE(fitter->isAnimationComplete());
    engine::Engine::RunFrames(3);
    fitter->set_enabled(true);
    // Switching on puts the primary size back before any frame runs, and the growth then takes its
    // full second again.
    EXPECT_EQ(height(), 0);
    engine::Engine::RunFrames(30);
    EXPECT_NEAR(height(), 300, 1);
    engine::Engine::RunFrames(40);
    EXPECT_EQ(height(), 600);
}

// In mirror mode, shrinking from A to B traces growing from B to A played backwards.
TEST_F(AnimatedFitterTest, ShrinkingRetracesTheGrowthBackwards) {
    Fitter(1, {300, 0}, Easing::EaseType::OutQuadratic);
    std::vector<float> grow;
    for (int i = 0; i < 60; ++i) {
        engine::Engine::RunFrame();
        grow.push_back(height());
    }
    // Lets the growth settle, so that shrinking starts from exactly 600.
    engine::Engine::RunFrames(5);
    ASSERT_EQ(height(), 600);
    content->preferredHeightValue = 0;
    std::vector<float> shrink;
    for (int i = 0; i < 60; ++i) {
        engine::Engine::RunFrame();
        shrink.push_back(height());
    }
    // Checked on its own because it has no partner below: it matches growth at time 0, which was
    // never recorded. The first pair is shrink[0] at 1/60 with grow[58] at 59/60.
    ASSERT_EQ(shrink.back(), 0);
    // grow[k] is at t = (k+1)/60; shrink[k] at t = (k+1)/60 matches growth at 1 - t.
    for (int k = 0; k + 1 < 60; ++k)
        EXPECT_NEAR(shrink[k], grow[58 - k], 1) << k;
}

}  // namespace
