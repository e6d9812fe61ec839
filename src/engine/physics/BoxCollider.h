#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box: `size` (full edge lengths) around `center`, both in the space of
// the collider's transform.
class BoxCollider : public Collider {
    VERDANT_OBJECT(BoxCollider, Collider)

    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) = default;

    Vector3 GetCenter() const { return center; }
    void SetCenter(const Vector3& value);
    Vector3 GetSize() const { return size; }
    void SetSize(const Vector3& value);

protected:
    bool BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const override;

private:
    Vector3 center{0.0f};
    Vector3 size{1.0f};
};

}  // namespace engine
