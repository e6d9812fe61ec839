#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// Which local axis a capsule runs along.
enum class CapsuleDirection : uint8_t { X = 0, Y = 1, Z = 2 };

// A capsule around `center` (transform space): `height` is its whole length
// along `direction`, both caps included (a height below twice the radius
// makes a sphere); `radius` scales with the largest of the other two axes.
class CapsuleCollider : public Collider {
    VERDANT_OBJECT(CapsuleCollider, Collider)

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other) = default;

    Vector3 GetCenter() const { return center; }
    void SetCenter(const Vector3& value);
    float GetRadius() const { return radius; }
    void SetRadius(float value);
    float GetHeight() const { return height; }
    void SetHeight(float value);
    CapsuleDirection GetDirection() const { return direction; }
    void SetDirection(CapsuleDirection value);

protected:
    bool BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const override;

private:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;
};

}  // namespace engine
