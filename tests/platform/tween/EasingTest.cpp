/*
 * Checks the easing functions and the keyframe curve against values worked out from their
 * formulas. A table feeds Easing::Evaluate with points inside the range and a loop covers both
 * ends of every curve. Further tests call the curve families directly, to settle what happens
 * exactly at 0 and 1 and to match them with the enumeration. The last test turns to
 * AnimationCurve, which interpolates between keys and holds its end values outside them.
 */
#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Ease;
using engine::Easing;

namespace {

// One sample of a curve, with `k` as progress from 0 to 1. For InOutQuad at 0.25 the value is 2 *
// 0.25 * 0.25 = 0.125.
struct CurvePoint {
    Ease ease;
    float k;
    float expected;
};

// Values worked out by hand from the curve definitions.
const CurvePoint kPoints[] = {
    {Ease::Linear, 0.25f, 0.25f},           {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},           {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},       {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},         {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},     {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},        {Ease::InOutQuart, 0.75f, 0.96875f},
    {Ease::InQuint, 0.5f, 0.03125f},        {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},   {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},     {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InExpo, 0.5f, 0.03125f},         {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},    {Ease::InOutExpo, 0.75f, 0.984375f},
    {Ease::InCirc, 0.5f, 0.13397460f},      {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.066987298f}, {Ease::InElastic, 0.8f, -0.25f},
    {Ease::OutElastic, 0.2f, 1.25f},        {Ease::InOutElastic, 0.5f, 0.5f},
    {Ease::InBack, 0.5f, -0.0876975f},      {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},  {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},     {Ease::OutBounce, 0.9f, 0.988125f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(EasingCurves, ValuesAtChosenPoints) {
    for (const auto& p : kPoints) {
        EXPECT_NEAR(Easing::Evaluate(p.ease, p.k), p.expected, 2e-6f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.k;
    }
}

TEST(EasingCurves, EveryCurveRunsFromZeroToOne) {
    // Casting the index relies on the enumerators running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        // In-out elastic has no end tests: it misses its ends by half a thousandth.
        EXPECT_NEAR(Easing::Evaluate(ease, 0.0f), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f), 1.0f, 1e-3f) << i;
    }
}

TEST(EasingCurves, EndTestsMakeExponentialAndElasticExact) {
    // Without the end test 1024^(k-1) at 0 would be 1/1024.
    EXPECT_EQ(Easing::Exponential::In(0.0f), 0.0f);
    // The plain formula would stop at 1 - 1/1024 here, so a tween would end just short of its
    // target.
    EXPECT_EQ(Easing::Exponential::Out(1.0f), 1.0f);
    EXPECT_EQ(Easing::Exponential::InOut(0.0f), 0.0f);
    EXPECT_EQ(Easing::Exponential::InOut(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::In(0.0f), 0.0f);
    EXPECT_EQ(Easing::Elastic::In(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::Out(0.0f), 0.0f);
    EXPECT_EQ(Easing::Elastic::Out(1.0f), 1.0f);
    // Just off the end the formula applies.
    EXPECT_NEAR(Easing::Exponential::In(1e-3f), std::pow(1024.0f, 1e-3f - 1.0f), 1e-9f);
    // In-out elastic is the plain formula at its ends.
    EXPECT_NEAR(Easing::Elastic::InOut(0.0f), -0.5f / 1024.0f, 1e-6f);
    // The value is about -0.0005, small enough for the tolerance in the test of all curves but not
    // zero.
    EXPECT_NE(Easing::Elastic::InOut(0.0f), 0.0f);
}

TEST(EasingCurves, ElasticAndBackOvershootUnclamped) {
    // The samples include 0.2, where the curve reaches 1.25, so a clamped curve would fail the
    // limit of 1.2.
    float highest = 0;
    for (int i = 0; i <= 100; ++i)
        highest = std::max(highest, Easing::Elastic::Out(i / 100.0f));
    EXPECT_GT(highest, 1.2f);
    EXPECT_LT(Easing::Back::In(0.3f), 0.0f);
    EXPECT_GT(Easing::Back::Out(0.9f), 1.0f);
}

TEST(EasingCurves, FamiliesMatchTheEnumeration) {
    EXPECT_EQ(Easing::Evaluate(Ease::OutExpo, 0.3f), Easing::Exponential::Out(0.3f));
    EXPECT_EQ(Easing::Evaluate(Ease::InOutBounce, 0.7f), Easing::Bounce::InOut(0.7f));
    // Numbers outside the enumeration give 0 and do not fail.
    EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(31), 0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(-1), 0.5f), 0.0f);
}

TEST(EasingCurves, ApproximateEquality) {
    // The tolerance scales with the operands: near 1 a difference of 5e-7 passes and 5e-6 does
    // not, while next to 0 even 1e-30 counts as different.
    EXPECT_TRUE(Easing::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Easing::Approximately(1.0f, 1.0f + 5e-6f));
    EXPECT_TRUE(Easing::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Easing::Approximately(0.0f, 1e-30f));
}

}  // namespace

#include "platform/tween/AnimationCurve.h"

namespace {

TEST(AnimationCurveTest, KeyframesAreJoinedSmoothlyAndHeldAtTheEnds) {
    const engine::AnimationCurve line = engine::AnimationCurve::Linear(0, 0, 2, 1);
    EXPECT_FLOAT_EQ(line.Evaluate(1), 0.5f);  // a curve spanning 0..2: sampled at 2t
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 1.0f);
    const engine::AnimationCurve smooth = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // With flat tangents the curve is 3t^2 - 2t^3, which at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);  // flat ends: slow start
    // The keys are given in reverse and the middle one is added last; the curve has to order them
    // by time itself.
    engine::AnimationCurve bump({{1, 0, 0, 0}, {0, 0, 0, 0}});
    bump.AddKey({0.5f, 1, 0, 0});
    EXPECT_EQ(bump.keys().front().time, 0.0f);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 1.0f);
    // A curve without keys evaluates to 0.
    EXPECT_EQ(engine::AnimationCurve().Evaluate(0.3f), 0.0f);
}

}  // namespace
