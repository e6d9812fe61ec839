/*
 * Describes a rectangle to the 2D physics layer from its full widths.
 */
#include "engine/physics/BoxCollider2D.h"

#include <glm/common.hpp>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(BoxCollider2D) { type.Field("size", &BoxCollider2D::size); }

void BoxCollider2D::SetSize(Vector2 value) {
    size = value;
    ShapeChanged();
}

void BoxCollider2D::BuildShape(physics::ColliderDef2D& def, Vector2 scale) const {
    def.shape = physics::ShapeType2D::Box;
    // Halved and made non-negative, so width 4 at scale -1 gives 2.
    def.halfExtents = 0.5f * glm::abs(size * scale);
    def.localAngle = 0.0f;
}

}  // namespace engine
