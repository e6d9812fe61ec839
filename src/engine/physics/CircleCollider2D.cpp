/*
 * Fills the 2D shape definition with a circle's scaled radius, and reports radius changes through
 * ShapeChanged.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(CircleCollider2D) { type.Field("radius", &CircleCollider2D::radius); }

void CircleCollider2D::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CircleCollider2D::BuildShape(physics::ColliderDef2D& def, Vector2 scale) const {
    def.shape = physics::ShapeType2D::Circle;
    // Radius 0.5 under scale (-3, 2) gives 0.5 * 3 = 1.5.
    def.radius = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
    def.localAngle = 0.0f;
}

}  // namespace engine
