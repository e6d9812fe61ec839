#pragma once

// Conversions between our math types and Bullet's, for the 3D world's files.

#include <cmath>

#include <LinearMath/btTransform.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// A pose with its rotation normalised (identity for a zero quaternion).
inline btTransform MakeTransform(glm::vec3 position, glm::quat rotation) {
    // Most poses are not turned (a level's points): the same matrix, made
    // without the arithmetic.
    if (rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        return btTransform(btMatrix3x3::getIdentity(), ToBt(position));
    }
    const float len = glm::length(rotation);
    const glm::quat q = len > 1e-6f ? rotation / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return btTransform(ToBt(q), ToBt(position));
}

inline bool IsIdentity(const btTransform& t) { return t.getOrigin().fuzzyZero() && t.getRotation().getW() > 0.999999f; }

// The Bullet damping factor d with (1 - d)^dt == 1 / (1 + drag * dt): our
// drag law in Bullet's terms.
inline float DampingFor(float drag, float dt) {
    if (drag <= 0.0f) {
        return 0.0f;
    }
    return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

}  // namespace engine::physics
