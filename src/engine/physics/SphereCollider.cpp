/*
 * Scales a sphere's centre and radius into the collider definition, and reports a shape change
 * whenever a setter runs.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(SphereCollider) {
    type.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

void SphereCollider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

bool SphereCollider::BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const {
    def.shape = physics::ShapeType3D::Sphere;
    // Radius 0.5 at scale (1, -3, 2) gives 0.5 * 3 = 1.5; without the absolute values the mirrored
    // axis would not count.
    def.radius = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    def.localPosition = center * scale;
    def.localRotation = IdentityRotation();
    return true;
}

}  // namespace engine
