/*
 * Turns a capsule's settings and its transform's scale into a world shape definition. The setters
 * store a value as given and report it through ShapeChanged; negative sizes and too-short heights
 * are dealt with in BuildShape, so the getters return exactly what was set.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_ENUM_NAMES(CapsuleDirection, {"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y},
                   {"Z", CapsuleDirection::Z});

VERDANT_DEFINE(CapsuleCollider) {
    type.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection value) {
    direction = value;
    ShapeChanged();
}

bool CapsuleCollider::BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const {
    // Sizes use the magnitudes of the scale, so a mirrored transform cannot make them negative.
    const Vector3 s = glm::abs(scale);
    float along = s.y;
    float across = std::max(s.x, s.z);
    def.localRotation = IdentityRotation();
    // The world's capsules run along Y: turn that onto the chosen axis.
    switch (direction) {
        case CapsuleDirection::X:
            along = s.x;
            across = std::max(s.y, s.z);
            // Minus 90 degrees about Z takes +Y to +X.
            def.localRotation = glm::angleAxis(glm::radians(-90.0f), Vector3(0.0f, 0.0f, 1.0f));
            break;
        case CapsuleDirection::Z:
            along = s.z;
            across = std::max(s.x, s.y);
            // Plus 90 degrees about X takes +Y to +Z.
            def.localRotation = glm::angleAxis(glm::radians(90.0f), Vector3(1.0f, 0.0f, 0.0f));
            break;
        case CapsuleDirection::Y:
            break;
    }
    def.shape = physics::ShapeType3D::Capsule;
    def.radius = std::abs(radius) * across;
    // Never shorter than its two caps: radius 0.5 and height 2 along Y under scale (4, 1, 1) give
    // radius 2 and height max(2, 4) = 4, a sphere.
    def.height = std::max(std::abs(height) * along, 2.0f * def.radius);
    // The signed scale here, unlike the sizes: mirroring moves the centre to the other side.
    def.localPosition = center * scale;
    return true;
}

}  // namespace engine
