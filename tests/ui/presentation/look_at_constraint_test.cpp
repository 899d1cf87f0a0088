/*
 * Checks that LookAtConstraint turns an object's own axes towards a target, and that it leaves the
 * rotation alone when there is no usable direction. The parameterised cases aim at a main camera
 * and compare all three world axes, while the plain tests cover missing targets and lists of
 * nodes. Each test builds its objects, fills in the constraint's fields and then calls Apply()
 * itself, so no frame has to run before the axes are read.
 */
#include "ui/presentation/LookAtConstraint.h"

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"

namespace {

using CUtility::Presentation::LookAtConstraint;
using engine::Vector3;
using Axis = LookAtConstraint::axisType;

// Compares with a tolerance because the axes are read back through a rotation, which leaves small
// float errors.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// One row of the table: assigned axes and flips go in, world axes come out. The expected vectors
// must keep right = up x forward, as a rotation cannot produce a mirrored basis.
struct Case {
    const char* name;
    Vector3 camera;
    LookAtConstraint::lookType look;
    Axis lookAxis, sourceAxis;
    bool lookFlip, sourceFlip;
    Vector3 right, up, forward;  // the object's world axes afterwards
};

class LookAtBasis : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LookAtBasis, TurnsTheAxesAsAssigned) {
    const Case& c = GetParam();
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->tag = std::string(engine::Camera::kMainCameraTag);
    cam->AddComponent<engine::Camera>();
    // The billboard stays at the origin, so the camera position is also the direction towards it:
    // {10, 0, 0} gives (1, 0, 0).
    cam->transform().setPosition(c.camera);
    engine::GameObject* object = engine::GameObject::Create("Billboard");
    auto* constraint = object->AddConfigured<LookAtConstraint>([&](LookAtConstraint& l) {
        l.lookAtType = c.look;
        l.lookAtAxis = c.lookAxis;
        l.sourceAxis = c.sourceAxis;
        l.lookAtFilp = c.lookFlip;
        l.sourceFilp = c.sourceFlip;
    });
    constraint->Apply();
    const engine::Transform& t = object->transform();
    ExpectNear(t.right(), c.right, "right");
    ExpectNear(t.up(), c.up, "up");
    ExpectNear(t.forward(), c.forward, "forward");
}

using L = LookAtConstraint::lookType;
// In each row the look axis ends up on the direction to the camera and the source axis on world
// up; a flip negates its axis, and the third axis follows. UpsideDown: forward is (1, 0, 0) and up
// is (0, -1, 0), so right = up x forward = (0, 0, 1). HorizontalOnly drops the height of {10, 5,
// 0} and looks along (1, 0, 0). ZLooksXFollowsUp puts right on (0, 1, 0), which leaves (0, 0, 1)
// for up.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAtBasis,
    ::testing::Values(Case{"FacesCamera",
                           {10, 0, 0},
                           L::Camera,
                           Axis::Z,
                           Axis::Y,
                           false,
                           false,
                           {0, 0, -1},
                           {0, 1, 0},
                           {1, 0, 0}},
                      Case{"BackToCamera",
                           {10, 0, 0},
                           L::Camera,
                           Axis::Z,
                           Axis::Y,
                           true,
                           false,
                           {0, 0, 1},
                           {0, 1, 0},
                           {-1, 0, 0}},
                      Case{"UpsideDown",
                           {10, 0, 0},
                           L::Camera,
                           Axis::Z,
                           Axis::Y,
                           false,
                           true,
                           {0, 0, 1},
                           {0, -1, 0},
                           {1, 0, 0}},
                      // A camera straight behind: half a turn, where the trace of the basis is 0.
                      Case{"CameraBehind",
                           {0, 0, -10},
                           L::Camera,
                           Axis::Z,
                           Axis::Y,
                           false,
                           false,
                           {-1, 0, 0},
                           {0, 1, 0},
                           {0, 0, -1}},
                      Case{"HorizontalOnly",
                           {10, 5, 0},
                           L::CameraXZ,
                           Axis::Z,
                           Axis::Y,
                           false,
                           false,
                           {0, 0, -1},
                           {0, 1, 0},
                           {1, 0, 0}},
                      Case{"XLooksUpFollowsY",
                           {0, 0, 10},
                           L::Camera,
                           Axis::X,
                           Axis::Y,
                           false,
                           false,
                           {0, 0, 1},
                           {0, 1, 0},
                           {-1, 0, 0}},
                      Case{"ZLooksXFollowsUp",
                           {10, 0, 0},
                           L::Camera,
                           Axis::Z,
                           Axis::X,
                           false,
                           false,
                           {0, 1, 0},
                           {0, 0, 1},
                           {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, LookAtWithoutTargetKeepsTheRotation) {
    engine::GameObject* object = engine::GameObject::Create("Billboard");
    // A turn of 30 degrees makes forward about (0.5, 0, 0.87), so a reset to the identity rotation
    // would show in the check at the end.
    object->transform().setRotation(engine::Quaternion::Euler(0, 30, 0));
    auto* toCamera = object->AddComponent<LookAtConstraint>();
    toCamera->Apply();  // no main camera
    auto* toNodes = object->AddConfigured<LookAtConstraint>(
        [](LookAtConstraint& l) { l.lookAtType = LookAtConstraint::lookType::Nodes; });
    engine::GameObject* gone = engine::GameObject::Create("Gone");
    // The node is destroyed while it is still in the list, so the constraint has to cope with an
    // entry whose object is gone.
    toNodes->lookAtNodeList.push_back(gone);
    engine::DestroyImmediate(gone);
    toNodes->Apply();
    // A target on the object itself, or straight along the up reference, gives no basis.
    engine::GameObject* here = engine::GameObject::Create("Here");
    engine::GameObject* above = engine::GameObject::Create("Above");
    above->transform().setPosition({0, 5, 0});
    toNodes->lookAtNodeList = {here};
    toNodes->Apply();
    toNodes->lookAtNodeList = {above};
    toNodes->Apply();
    // One check covers the four Apply() calls above, since each of them should leave the rotation
    // as it found it.
    ExpectNear(object->transform().forward(),
               engine::Quaternion::Euler(0, 30, 0) * Vector3::forward(), "forward");
}

TEST_F(EngineTest, LookAtNodesAimsAtTheirAverage) {
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B");
    a->transform().setPosition({0, 0, 5});
    b->transform().setPosition({10, 0, 5});
    engine::GameObject* object = engine::GameObject::Create("Billboard");
    object->transform().setPosition({5, 0, 0});
    // The mean of the two node positions is (5, 0, 5); seen from (5, 0, 0) that lies along (0, 0,
    // 1). Either node alone would pull forward sideways, towards (-5, 0, 5) or (5, 0, 5).
    auto* constraint = object->AddConfigured<LookAtConstraint>([&](LookAtConstraint& l) {
        l.lookAtType = LookAtConstraint::lookType::Nodes;
        l.lookAtNodeList = {a, b};
    });
    constraint->Apply();
    ExpectNear(object->transform().forward(), {0, 0, 1}, "forward");
}

}  // namespace
