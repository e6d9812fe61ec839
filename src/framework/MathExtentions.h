#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

// Small vector helpers over scene nodes' world positions.
namespace MathExtentions {

// (value - min) / (max - min): 0 at min, 1 at max, not clamped. An empty
// range (min == max) gives 0 rather than a division by zero.
float GetPercentOfValueInRange(float value, float min, float max);

// World position of `to` minus that of `from`.
engine::Vector3 GetDirection(const engine::Transform& from, const engine::Transform& to);
// GetDirection scaled to length 1; zero when the two positions coincide.
engine::Vector3 GetDirectionNormalized(const engine::Transform& from, const engine::Transform& to);
// GetDirection with its vertical component set to 0, not rescaled.
engine::Vector3 GetDirectionIgnoreY(const engine::Transform& from, const engine::Transform& to);
// GetDirectionIgnoreY scaled to length 1; zero for a purely vertical offset.
engine::Vector3 GetDirectionNormalizedIgnoreY(const engine::Transform& from, const engine::Transform& to);

}  // namespace MathExtentions
