/*
 * Checks how anchors, pivot, size delta and parent transforms combine into local positions, rects
 * and world corners. Each test builds a small parent and child pair and reads the results straight
 * after the setters, without running a frame.
 */
#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

class RectTransformTest : public EngineTest {};

TEST_F(RectTransformTest, StretchedChildSpansParentMinusInsets) {
    auto* canvas = GameObject::CreateUI("canvas");
    canvas->rectTransform()->setSizeDelta({1080, 1920});
    auto* panel = GameObject::CreateUI("panel", canvas);
    auto* r = panel->rectTransform();
    r->setAnchorMin({0, 0});
    r->setAnchorMax({1, 1});
    r->setSizeDelta({-100, -200});  // 50 px inset left and right, 100 top and bottom
    const engine::Rect rect = r->rect();
    // Anchors spread over the whole parent make the size delta relative to it: 1080 - 100 = 980
    // and 1920 - 200 = 1720.
    EXPECT_FLOAT_EQ(rect.width, 980);
    EXPECT_FLOAT_EQ(rect.height, 1720);
    const auto corners = r->GetWorldCorners();
    EXPECT_EQ(corners[0], (Vector3{-490, -860, 0}));  // bottom-left, canvas pivot at its centre
    EXPECT_EQ(corners[2], (Vector3{490, 860, 0}));    // top-right
}

TEST_F(RectTransformTest, AnchoredPositionIsRelativeToAnchorReference) {
    auto* parent = GameObject::CreateUI("parent");
    parent->rectTransform()->setSizeDelta({400, 200});
    auto* child = GameObject::CreateUI("child", parent);
    auto* r = child->rectTransform();
    r->setAnchorMin({1, 1});  // top-right corner of the parent
    r->setAnchorMax({1, 1});
    r->setPivot({1, 1});
    r->setSizeDelta({50, 20});
    r->setAnchoredPosition({-10, -5});
    // The parent's top-right corner is at (200, 100) from its centre; adding (-10, -5) gives (190,
    // 95).
    EXPECT_EQ(r->localPosition(), (Vector3{190, 95, 0}));
    const auto worldRect = r->worldRect();
    // The pivot is the child's top-right corner, so the lower left is at 190 - 50 = 140 and 95 -
    // 20 = 75.
    EXPECT_FLOAT_EQ(worldRect.x, 140);
    EXPECT_FLOAT_EQ(worldRect.y, 75);
    r->setLocalPosition({0, 0, 0});
    // The conversion also runs backwards: 0 - 200 and 0 - 100.
    EXPECT_EQ(r->anchoredPosition(), (Vector2{-200, -100}));
}

TEST_F(RectTransformTest, ScaleAndParentOffsetsReachWorldCorners) {
    auto* parent = GameObject::CreateUI("parent");
    parent->rectTransform()->setSizeDelta({100, 100});
    parent->transform().setLocalScale({2, 2, 1});
    parent->transform().setLocalPosition({10, 20, 0});
    auto* child = GameObject::CreateUI("child", parent);
    child->rectTransform()->setSizeDelta({10, 10});
    const auto c = child->rectTransform()->GetWorldCorners();
    // Half the child's size, 5, doubles to 10 under the parent's scale, around the parent's
    // position (10, 20).
    EXPECT_EQ(c[0], (Vector3{0, 10, 0}));
    EXPECT_EQ(c[2], (Vector3{20, 30, 0}));
}

}  // namespace
