#pragma once

// Vector and rotation conventions shared by the whole game: forward is +Z,
// up is +Y, right is +X; Euler angles are degrees applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
// Red, green, blue, alpha in 0..1.
using Color = glm::vec4;

constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

inline Quaternion IdentityRotation() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

Quaternion EulerToRotation(const Vector3& degrees);
// Angles in [0, 360).
Vector3 RotationToEuler(const Quaternion& rotation);

// Rotation whose +Z points along `forward` and whose +Y leans to `up`.
// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

// Angle between two rotations in degrees (0..180).
float AngleBetween(const Quaternion& a, const Quaternion& b);

// Turns `from` towards `to` by at most `maxDegrees`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

// Moves `from` towards `to` by at most `maxDistance`.
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxDistance);

float Clamp01(float value);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float value);
bool Approximately(float a, float b, float epsilon = 1e-5f);

}  // namespace engine
