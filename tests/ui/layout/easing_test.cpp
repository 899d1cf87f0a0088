/*
 * Checks eased interpolation against a table of worked values, one named test per row, covering
 * the built-in eases, designer curves and the two flags that turn an ease around. Separate tests
 * cover the exact end values of the elastic eases and the vector overloads.
 */
#include "ui/layout/Easing.h"

#include <gtest/gtest.h>

#include "platform/tween/AnimationCurve.h"

namespace {

using CUtility::Layout::Easing;
using Type = Easing::EaseType;

// Spans 0 to 2, as designer curves are sampled at twice t: t = 0.25 reads the curve at 0.5 and
// gives 0.25. Sampling at t itself would give 0.125.
const engine::AnimationCurve kSpanTwo = engine::AnimationCurve::Linear(0, 0, 2, 1);
// Rises to 1.5 at its middle: a designer curve is not clamped.
const engine::AnimationCurve kOvershoot({{0, 0, 0, 0}, {1, 1.5f, 0, 0}, {2, 1, 0, 0}});
// Has no keys and must act like a null curve.
const engine::AnimationCurve kEmpty;

// The expected values fit two rules: reversed reads the ease at 1 - t, and mirror takes the result
// away from start + end. Linear from 0 to 10 at 0.25 gives 2.5; either flag alone gives 7.5, and
// both give 10 - 7.5 = 2.5.
struct Case {
    const char* name;
    Type type;
    float start, end, t;
    const engine::AnimationCurve* curve;
    bool reversed, mirror;
    float expected;
};

class InterpolateTable : public ::testing::TestWithParam<Case> {};

TEST_P(InterpolateTable, GivesTheValue) {
    const Case& c = GetParam();
    EXPECT_FLOAT_EQ(Easing::Interpolate(c.type, c.start, c.end, c.t, c.curve, c.reversed, c.mirror),
                    c.expected);
}

// OutBack at 0.9 overshoots and is held at the end value, also when end is below start. A designer
// curve is not held: 1.5 gives 15. Without a curve the result itself is 0, not start, so mirroring
// gives 2 + 10 - 0 = 12. Each row's name becomes a test name, so it must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolateTable,
    ::testing::Values(
        Case{"Linear", Type::Linear, 0, 10, 0.25f, nullptr, false, false, 2.5f},
        Case{"LinearReversed", Type::Linear, 0, 10, 0.25f, nullptr, true, false, 7.5f},
        Case{"LinearMirrored", Type::Linear, 0, 10, 0.25f, nullptr, false, true, 7.5f},
        Case{"LinearBoth", Type::Linear, 0, 10, 0.25f, nullptr, true, true, 2.5f},
        Case{"MirrorOfEqualEnds", Type::Linear, 4, 4, 0.25f, nullptr, false, true, 4},
        Case{"OutBackClampedAtEnd", Type::OutBack, 0, 10, 0.9f, nullptr, false, false, 10},
        Case{"InBackClampedAtStart", Type::InBack, 0, 10, 0.1f, nullptr, false, false, 0},
        Case{"OutElasticClamped", Type::OutElastic, 100, 200, 0.1f, nullptr, false, false, 200},
        Case{"ClampedWhileShrinking", Type::OutBack, 10, 0, 0.9f, nullptr, false, false, 0},
        Case{"InExpoStartsAtStart", Type::InExpo, 3, 10, 0, nullptr, false, false, 3},
        Case{"OutExpoEndsAtEnd", Type::OutExpo, 3, 10, 1, nullptr, false, false, 10},
        Case{"OutQuadraticHalf", Type::OutQuadratic, 0, 100, 0.5f, nullptr, false, false, 75},
        Case{"DesignerSampledAtTwiceT", Type::AnimationCurve, 0, 10, 0.25f, &kSpanTwo, false, false,
             2.5f},
        Case{"DesignerMirrored", Type::AnimationCurve, 0, 10, 0.25f, &kSpanTwo, false, true, 7.5f},
        Case{"DesignerReversed", Type::AnimationCurve, 0, 10, 0.25f, &kSpanTwo, true, false, 7.5f},
        Case{"DesignerNotClamped", Type::AnimationCurve, 0, 10, 0.5f, &kOvershoot, false, false,
             15},
        Case{"NoCurveIsZero", Type::AnimationCurve, 2, 10, 0.5f, nullptr, false, false, 0},
        Case{"EmptyCurveIsZeroMirrored", Type::AnimationCurve, 2, 10, 0.5f, &kEmpty, false, true,
             12},
        Case{"OutsideTheEnumeration", static_cast<Type>(99), 5, 10, 0.5f, nullptr, false, false,
             5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EasingTest, InOutElasticHasNoEndTests) {
    // InElastic at 0 and OutElastic at 1 land exactly on their ends; InOutElastic does not, and
    // callers can't count on an exact 0 from it.
    EXPECT_NE(Easing::Evaluate(Type::InOutElastic, 0), 0.0f);
    EXPECT_EQ(Easing::Evaluate(Type::InElastic, 0), 0.0f);
    EXPECT_EQ(Easing::Evaluate(Type::OutElastic, 1), 1.0f);
}

TEST(EasingTest, VectorsInterpolateEachComponentOnItsOwn) {
    engine::Vector2 v = Easing::Interpolate(Type::Linear, engine::Vector2{0, 100},
                                            engine::Vector2{10, 0}, 0.25f, nullptr, true);
    // Reversed at 0.25 reads 0.75: x rises to 7.5 while y falls from 100 to 25.
    EXPECT_FLOAT_EQ(v.x, 7.5f);
    EXPECT_FLOAT_EQ(v.y, 25);
    engine::Vector3 w = Easing::Interpolate(Type::OutBack, engine::Vector3{0, 0, 0},
                                            engine::Vector3{1, -1, 2}, 0.9f);
    // The overshoot is held per component, including the one that falls to -1.
    EXPECT_EQ(w, (engine::Vector3{1, -1, 2}));
}

}  // namespace
