#pragma once
// Turns its object every frame so that one local axis points at the main camera, at the
// camera's horizontal position, or at the average of a list of nodes, with a chosen up
// reference. With the defaults: a billboard facing the main camera, world up as up.

#include <optional>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine {
class GameObject;
}

namespace CUtility::Presentation {

class LookAtConstraint : public engine::Component {
public:
    enum class lookType { Camera = 0, CameraXZ = 1, Nodes = 2 };
    enum class axisType { X = 0, Y = 1, Z = 2 };
    enum class upType { Camera = 0, Node = 1, World = 2 };
    enum class upCtrType { LootAt = 0, AxisAlignment = 1 };

    std::string_view fullTypeName() const override { return "LookAtConstraint"; }

    lookType lookAtType = lookType::Camera;
    std::vector<engine::Ref<engine::GameObject>> lookAtNodeList;
    axisType lookAtAxis = axisType::Z;
    bool lookAtFilp = false;
    upType upAxisType = upType::World;
    engine::Ref<engine::GameObject> upNode;
    upCtrType upControl = upCtrType::AxisAlignment;
    axisType sourceAxis = axisType::Y;
    bool sourceFilp = false;
    axisType alignedToUpnodeAxis = axisType::Y;

    // The world rotation whose local axes are x, y, z (orthonormal); none for a degenerate basis.
    static std::optional<engine::Quaternion> FromBasis(engine::Vector3 x, engine::Vector3 y,
                                                       engine::Vector3 z);
    // The frame's work, callable directly.
    void Apply();

protected:
    void LateUpdate() override { Apply(); }

private:
    std::optional<engine::Vector3> upReference(engine::Vector3 self) const;
    std::optional<engine::Vector3> lookDirection(engine::Vector3 self) const;
};

}  // namespace CUtility::Presentation
