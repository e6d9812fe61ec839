#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around `center` (transform space). A non-uniform
// scale uses its largest axis.
class SphereCollider : public Collider {
    VERDANT_OBJECT(SphereCollider, Collider)

    SphereCollider() = default;
    SphereCollider(const SphereCollider& other) = default;

    Vector3 GetCenter() const { return center; }
    void SetCenter(const Vector3& value);
    float GetRadius() const { return radius; }
    void SetRadius(float value);

protected:
    bool BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const override;

private:
    Vector3 center{0.0f};
    float radius = 0.5f;
};

}  // namespace engine
