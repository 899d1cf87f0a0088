#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

namespace {

// Fixed-point factors are taken as trunc(f * 10000) of 32-bit results, so the form of each
// helper decides the last unit: these are the values the economy's formulas rely on.
TEST(MathfTest, InterpolationKeepsItsFloatFormAndClamps) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {1.0f, 0.2f, 1.0f, 0.19999998807907104f},  // a + (b - a) * t: just below 0.2
        {1.0f, 0.2f, 0.0f, 1.0f},
        {1.5f, 1.1f, 0.5f, 1.3f},
        {1.0f, 0.2f, 7.0f, 0.19999998807907104f},  // t clamped to 1
        {1.0f, 0.2f, -2.0f, 1.0f},                 // t clamped to 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
    }
    EXPECT_EQ(static_cast<int>(Mathf::Lerp(1.0f, 0.2f, 1.0f) * 10000.0f), 1999);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);

    EXPECT_EQ(Mathf::InverseLerp(0, 199, 100), 100.0f / 199.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 199, 250), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(0, 199, -3), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);  // no span: 0, not NaN
    EXPECT_EQ(Mathf::InverseLerp(10, 0, 2.5f), 0.75f);
}

TEST(MathfTest, RoundingGoesHalfToEvenAndConversionsStayDefined) {
    struct Case {
        float value;
        int round, floor, ceil;
    };
    const Case cases[] = {
        {2.5f, 2, 2, 3},      {3.5f, 4, 3, 4},   {-2.5f, -2, -3, -2}, {0.5f, 0, 0, 1},
        {1.49f, 1, 1, 2},     {-0.2f, 0, -1, 0}, {4.0f, 4, 4, 4},     {2500.5f, 2500, 2500, 2501},
        {0.75f * 3, 2, 2, 3},  // 2.25
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
    }
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    // Out of range and NaN: a defined answer instead of undefined behaviour.
    EXPECT_EQ(Mathf::RoundToInt(3e9f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::CeilToInt(std::nanf("")), std::numeric_limits<int>::min());
}

TEST(MathfTest, ApproximatelyToleratesRoundingOnly) {
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, -0.0f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(VectorTest, EngineEqualityToleratesInterpolationNoise) {
    const float noTarget = -3.4028235e38f;
    struct Case {
        Vector2 a, b;
        bool equal;
    };
    const Case cases[] = {
        {{10, -20}, {10, -20}, true},
        {{10, -20}, {10.000001f, -20}, true},  // what an eased walk ends on
        {{0, 0}, {0, 1e-5f}, true},            // 1e-10 squared length: inside
        {{0, 0}, {0, 2e-5f}, false},
        {{0, 0}, {0.001f, 0}, false},
        {{0, 0}, {noTarget, noTarget}, false},  // the squares overflow to infinity
        {{noTarget, noTarget}, {noTarget, noTarget}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vector2::Approximately(c.a, c.b), c.equal)
            << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
    }
}

TEST(VectorTest, NormalizedAndDistance) {
    EXPECT_EQ((Vector2{3, 4}).normalized(), (Vector2{0.6f, 0.8f}));
    EXPECT_EQ((Vector2{0, 0}).normalized(), Vector2::zero());  // no direction: zero, not NaN
    EXPECT_EQ((Vector2{1e-7f, 0}).normalized(), Vector2::zero());
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5);
    EXPECT_EQ(-(Vector2{1, -2}), (Vector2{-1, 2}));

    EXPECT_EQ((Vector3{0, 0, -2}).normalized(), -Vector3::forward());
    EXPECT_EQ((Vector3{}).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 2, 3}, {1, 2, 5}), 2);
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
}

}  // namespace
