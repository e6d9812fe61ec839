/*
 * Describes a box to the physics layer from a centre and full edge lengths, and reports each
 * change made through the setters.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(BoxCollider) { type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size); }

void BoxCollider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

bool BoxCollider::BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const {
    def.shape = physics::ShapeType3D::Box;
    // The absolute value keeps extents non-negative under mirroring: size 2 at scale -3 gives 3.
    def.halfExtents = 0.5f * glm::abs(size * scale);
    def.localPosition = center * scale;
    def.localRotation = IdentityRotation();
    return true;
}

}  // namespace engine
