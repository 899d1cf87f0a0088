/*
 * Checks how a child's place, rotation and scale in the world follow from its own local values and
 * those of its parents. Each test builds a small hierarchy with a quarter turn about z, so that
 * expected axes are whole numbers, and compares world and local readings. Reparenting is tried
 * both ways: keeping the world placement, and keeping the local values.
 */
#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

class TransformTest : public EngineTest {};

// Rotations go through floating-point trigonometry, so components may differ by up to 0.0001; the
// label tells which of several calls failed.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A point "160 units above, along the parent's up" must follow the parent's rotation and
// ignore its scale and position.
TEST_F(TransformTest, AxesAndDirectionsFollowRotationOnly) {
    auto* parent = GameObject::Create("parent");
    parent->transform().setLocalPosition({100, 50, 0});
    parent->transform().setLocalScale({3, 3, 3});
    parent->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));
    auto* child = GameObject::Create("child", parent);
    child->transform().setLocalRotation(Quaternion::Euler(0, 90, 0));

    ExpectNear(parent->transform().up(), {-1, 0, 0}, "parent up");
    ExpectNear(parent->transform().right(), {0, 1, 0}, "parent right");
    ExpectNear(parent->transform().forward(), {0, 0, 1}, "parent forward");
    // The child's own turn takes +z to +x, then the parent's quarter turn takes +x to +y.
    ExpectNear(child->transform().forward(), {0, 1, 0}, "child forward: both rotations");
    // The length stays 2 despite the parent's scale of 3, and its position (100, 50) adds nothing.
    ExpectNear(parent->transform().TransformDirection({0, 2, 0}), {-2, 0, 0}, "direction");
    ExpectNear(parent->transform().InverseTransformDirection({-2, 0, 0}), {0, 2, 0}, "inverse");
}

TEST_F(TransformTest, WorldRotationIsSetThroughTheParents) {
    auto* parent = GameObject::Create("parent");
    parent->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));
    auto* child = GameObject::Create("child", parent);
    child->transform().setRotation(Quaternion::Euler(0, 0, 30));
    ExpectNear(child->transform().right(), {0.8660254f, 0.5f, 0}, "world right at 30 degrees");
    // The parent already gives 90 degrees, so the local part has to be 30 - 90 = -60.
    const Quaternion local = child->transform().localRotation();
    const Quaternion expected = Quaternion::Euler(0, 0, -60);
    // Turns about z have x = y = 0, so these two products are the whole dot product, which is 1
    // for equal unit quaternions.
    EXPECT_NEAR(local.z * expected.z + local.w * expected.w, 1.0f, 1e-5f);  // same rotation
}

// Reparenting keeps what the player sees: position, rotation and size in the world.
TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    auto* from = GameObject::Create("from");
    from->transform().setLocalPosition({10, 0, 0});
    from->transform().setLocalScale({2, 2, 1});
    auto* to = GameObject::Create("to");
    to->transform().setLocalPosition({0, 100, 0});
    to->transform().setLocalScale({0.5f, 4, 0});  // z flattened
    to->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));

    auto* item = GameObject::Create("item", from);
    item->transform().setLocalPosition({5, 5, 0});
    item->transform().setLocalScale({1, 1, 3});
    // Position (5, 5) doubled by the parent's scale and moved by 10 gives (20, 10, 0).
    const Vector3 world = item->transform().position();
    const Vector3 worldScale = item->transform().lossyScale();
    const Vector3 worldRight = item->transform().right();

    item->SetParent(to);
    ExpectNear(item->transform().position(), world, "position stays");
    ExpectNear(item->transform().right(), worldRight, "rotation stays");
    EXPECT_FLOAT_EQ(item->transform().lossyScale().x, worldScale.x);
    EXPECT_FLOAT_EQ(item->transform().lossyScale().y, worldScale.y);
    // No local z could restore the world size under a parent scale of 0, as it would need a
    // division by zero.
    EXPECT_FLOAT_EQ(item->transform().localScale().z, 3);  // the flattened axis keeps its own

    auto* other = GameObject::Create("other", from);
    other->transform().setLocalPosition({5, 5, 0});
    // With false the local values stay, so the object jumps in the world: from (20, 10, 0) to
    // (-20, 102.5, 0).
    other->SetParent(to, false);
    EXPECT_EQ(other->transform().localPosition(), (Vector3{5, 5, 0}));
    EXPECT_EQ(other->transform().localScale(), Vector3::one());
    EXPECT_EQ(other->transform().localRotation(), Quaternion::identity());

    item->SetParent(nullptr);  // to the scene root: world values become local ones
    ExpectNear(item->transform().localPosition(), world, "root position");
    EXPECT_FLOAT_EQ(item->transform().localScale().x, worldScale.x);
}

}  // namespace
