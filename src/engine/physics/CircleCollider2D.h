#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle of `radius` around the offset; a non-uniform scale uses its
// larger axis.
class CircleCollider2D : public Collider2D {
    VERDANT_OBJECT(CircleCollider2D, Collider2D)

    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D& other) = default;

    float GetRadius() const { return radius; }
    void SetRadius(float value);

protected:
    void BuildShape(physics::ColliderDef2D& def, Vector2 scale) const override;

private:
    float radius = 0.5f;
};

}  // namespace engine
