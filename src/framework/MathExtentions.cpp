/*
 * Computes a value's position within a range and the offsets between transforms, with the
 * normalized variants built on the plain ones.
 */
#include "framework/MathExtentions.h"

#include "engine/scene/Transform.h"

namespace MathExtentions {

namespace {
// The length test keeps a zero vector from becoming NaN through 0/0.
engine::Vector3 Normalized(const engine::Vector3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : engine::Vector3(0.0f);
}
}  // namespace

float GetPercentOfValueInRange(float value, float min, float max) {
    if (max == min) return 0.0f;
    // In the range 10 to 20, 15 gives 0.5 and 25 gives 1.5.
    return (value - min) / (max - min);
}

engine::Vector3 GetDirection(const engine::Transform& from, const engine::Transform& to) {
    return to.GetPosition() - from.GetPosition();
}

engine::Vector3 GetDirectionNormalized(const engine::Transform& from, const engine::Transform& to) {
    return Normalized(GetDirection(from, to));
}

engine::Vector3 GetDirectionIgnoreY(const engine::Transform& from, const engine::Transform& to) {
    engine::Vector3 d = GetDirection(from, to);
    d.y = 0.0f;
    return d;
}

engine::Vector3 GetDirectionNormalizedIgnoreY(const engine::Transform& from, const engine::Transform& to) {
    // Y is dropped before scaling: (3, 5, 4) becomes (3, 0, 4), then (0.6, 0, 0.8).
    return Normalized(GetDirectionIgnoreY(from, to));
}

}  // namespace MathExtentions
