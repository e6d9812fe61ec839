#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of `size` (full widths) around the offset.
class BoxCollider2D : public Collider2D {
    VERDANT_OBJECT(BoxCollider2D, Collider2D)

    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D& other) = default;

    Vector2 GetSize() const { return size; }
    void SetSize(Vector2 value);

protected:
    void BuildShape(physics::ColliderDef2D& def, Vector2 scale) const override;

private:
    Vector2 size{1.0f};
};

}  // namespace engine
