/*
 * Turns an object by building three perpendicular world axes and converting them to a quaternion.
 * Apply takes an up vector from upReference and an aim from lookDirection, derives the axes by
 * cross products, and deals them to local x, y and z according to lookAtAxis and sourceAxis.
 * FromBasis then gives the rotation. When a reference is missing or the axes collapse, the object
 * keeps the rotation it had.
 */
#include "ui/presentation/LookAtConstraint.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"

namespace CUtility::Presentation {

using engine::Vector3;

namespace {

Vector3 WorldAxis(LookAtConstraint::axisType axis) {
    switch (axis) {
        case LookAtConstraint::axisType::X:
            return Vector3::right();
        case LookAtConstraint::axisType::Y:
            return Vector3::up();
        case LookAtConstraint::axisType::Z:
            break;
    }
    return Vector3::forward();
}

std::optional<Vector3> CameraPosition() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    return camera->gameObject().transform().position();
}

}  // namespace

// An empty result and a zero vector both leave the object unturned: Apply stops at once on the
// first, and on the second because its cross product is zero too.
std::optional<Vector3> LookAtConstraint::upReference(Vector3 self) const {
    switch (upAxisType) {
        case upType::World:
            return WorldAxis(alignedToUpnodeAxis);
        case upType::Node: {
            engine::GameObject* node = upNode.get();
            // LootAt takes the direction from this object to the node, so the node's position
            // matters. Otherwise one of the node's own axes is used and its position does not
            // count.
            if (upControl == upCtrType::LootAt) {
                if (!node) return std::nullopt;
                return node->transform().position() - self;
            }
            if (!node) return Vector3::zero();
            const engine::Transform& t = node->transform();
            switch (alignedToUpnodeAxis) {
                case axisType::X:
                    return t.right();
                case axisType::Y:
                    return t.up();
                case axisType::Z:
                    return t.forward();
            }
            return Vector3::zero();
        }
        case upType::Camera: {
            auto camera = CameraPosition();
            return camera ? *camera - self : Vector3::zero();
        }
    }
    return Vector3::zero();
}

std::optional<Vector3> LookAtConstraint::lookDirection(Vector3 self) const {
    switch (lookAtType) {
        case lookType::Camera: {
            auto camera = CameraPosition();
            if (!camera) return std::nullopt;
            return (*camera - self).normalized();
        }
        case lookType::CameraXZ: {
            auto camera = CameraPosition();
            if (!camera) return std::nullopt;
            // Borrowing the camera's height cancels y, so the aim stays horizontal: camera (3, 5,
            // 4) and self (0, 1, 0) give (3, 0, 4), normalized to (0.6, 0, 0.8).
            return (*camera - Vector3{self.x, camera->y, self.z}).normalized();
        }
        case lookType::Nodes: {
            Vector3 sum;
            int count = 0;
            for (const auto& node : lookAtNodeList) {
                // Empty references are neither summed nor counted, so they do not pull the average
                // toward the origin.
                if (engine::GameObject* o = node.get()) {
                    sum += o->transform().position();
                    ++count;
                }
            }
            if (count == 0) return std::nullopt;
            return (sum / static_cast<float>(count) - self).normalized();
        }
    }
    return std::nullopt;
}

std::optional<engine::Quaternion> LookAtConstraint::FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    // For a rotation this sum is 4w². The identity gives 4, so w = 1; a quarter turn about z gives
    // 2, so w and z are both about 0.707.
    const float trace = x.x + y.y + z.z + 1;
    if (trace > 0) {
        const float w = std::sqrt(trace) / 2;
        const float w4 = 4 * w;
        return engine::Quaternion{(y.z - z.y) / w4, (z.x - x.z) / w4, (x.y - y.x) / w4, w};
    }
    // Half a turn or near it (an object turning its back to a camera behind it, the common
    // 2D set-up): w is near 0, so solve from the largest diagonal term instead.
    if (x.x >= y.y && x.x >= z.z) {
        // r is twice the largest component. Half a turn about x gives diagonal 1, -1, -1, so r = 2
        // and the result is (1, 0, 0, 0). The max keeps a rounding error from putting a negative
        // number under the root.
        const float r = std::sqrt(std::max(0.0f, 1 + x.x - y.y - z.z));
        if (r == 0) return std::nullopt;
        const float f = 0.5f / r;
        return engine::Quaternion{r / 2, (x.y + y.x) * f, (z.x + x.z) * f, (y.z - z.y) * f};
    }
    if (y.y >= z.z) {
        const float r = std::sqrt(std::max(0.0f, 1 + y.y - x.x - z.z));
        if (r == 0) return std::nullopt;
        const float f = 0.5f / r;
        return engine::Quaternion{(x.y + y.x) * f, r / 2, (y.z + z.y) * f, (z.x - x.z) * f};
    }
    const float r = std::sqrt(std::max(0.0f, 1 + z.z - x.x - y.y));
    if (r == 0) return std::nullopt;
    const float f = 0.5f / r;
    return engine::Quaternion{(z.x + x.z) * f, (y.z + z.y) * f, r / 2, (x.y - y.x) * f};
}

void LookAtConstraint::Apply() {
    engine::Transform& self = gameObject().transform();
    const Vector3 position = self.position();
    auto u = upReference(position);
    auto direction = lookDirection(position);
    if (!u || !direction) return;  // nothing to look at: the rotation stays
    Vector3 d = *direction;
    // Normalized because the up reference need not be a unit vector or perpendicular to the aim.
    // Up (0, 1, 0) with aim (0, 0, 1) gives s = (1, 0, 0).
    Vector3 s = Vector3::Cross(*u, d).normalized();
    // On the target, or looking along the up reference: no basis, and a zero axis would
    // make a rotation that is not one.
    if (d == Vector3::zero() || s == Vector3::zero()) return;
    Vector3 up = Vector3::Cross(d, s);
    // Negating both is half a turn about up, which was computed beforehand and stays put. Negating
    // one alone would mirror the basis, which no rotation can express.
    if (lookAtFilp) {
        d = -d;
        s = -s;
    }
    Vector3 x, y, z;
    using A = axisType;
    // The signs of s are chosen so that x cross y equals z in all six cases; a new or edited case
    // must keep this, or FromBasis receives a mirrored basis.
    if (lookAtAxis == A::Z && sourceAxis == A::Y)
        x = s, y = up, z = d;
    else if (lookAtAxis == A::Z && sourceAxis == A::X)
        x = up, y = -s, z = d;
    else if (lookAtAxis == A::X && sourceAxis == A::Y)
        x = d, y = up, z = -s;
    else if (lookAtAxis == A::X && sourceAxis == A::Z)
        x = d, y = s, z = up;
    else if (lookAtAxis == A::Y && sourceAxis == A::X)
        x = up, y = d, z = s;
    else if (lookAtAxis == A::Y && sourceAxis == A::Z)
        x = -s, y = d, z = up;
    else
        return;  // the look axis cannot also follow the up reference
    // Reverses the two axes other than the look axis: half a turn about the aim, so the object
    // still points at its target but with its source axis the other way.
    if (sourceFilp) {
        if (lookAtAxis != A::X) x = -x;
        if (lookAtAxis != A::Y) y = -y;
        if (lookAtAxis != A::Z) z = -z;
    }
    if (auto rotation = FromBasis(x, y, z)) self.setRotation(*rotation);
}

}  // namespace CUtility::Presentation
