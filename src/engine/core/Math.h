#pragma once

// Vector and rotation conventions shared by the whole game: forward is +Z,
// up is +Y, right is +X; Euler angles are degrees applied Z, then X, then Y.

#include <cstdint>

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
// The library's, for angles beyond what SinCosDegrees reduces exactly.
void SinCosDegreesWide(float degrees, float& sine, float& cosine);

// Below 2^24 quarter turns' worth the multiple of 90 and the remainder are
// exact floats; beyond, the angle's own spacing is degrees wide.
constexpr float kSinCosNear = 3.0e7f;
// SinCosDegrees for |degrees| < kSinCosNear, without a branch (so that a
// loop of them can run several at once).
inline void SinCosDegreesNear(float degrees, float& sine, float& cosine) {
    const float quarters = degrees * (1.0f / 90.0f);
    const auto q = static_cast<int32_t>(quarters + (quarters >= 0.0f ? 0.5f : -0.5f));
    const float x = (degrees - static_cast<float>(q) * 90.0f) * 0.017453292519943295f;
    const float z = x * x;
    // Minimax polynomials on [-pi/4, pi/4].
    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * x + x;
    const float c =
        ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
    // Quarter turns swap the two and flip signs, without a branch.
    const bool odd = (q & 1) != 0;
    const float a = odd ? c : s;
    const float b = odd ? s : c;
    sine = (q & 2) ? -a : a;
    cosine = ((q + 1) & 2) ? -b : b;
}
// Sine and cosine of an angle in degrees, by polynomial after an exact
// reduction to +-45 degrees; within about 1e-7 of the library's.
inline void SinCosDegrees(float degrees, float& sine, float& cosine) {
    if (!(degrees < kSinCosNear && degrees > -kSinCosNear)) {
        SinCosDegreesWide(degrees, sine, cosine);
        return;
    }
    SinCosDegreesNear(degrees, sine, cosine);
}
// The rotation of Euler angles given by the sines and cosines of their
// halves (a turn about an axis is (cos a/2, axis sin a/2)).
inline Quaternion EulerHalfSinCosToRotation(const Vector3& s, const Vector3& c) {
    // Ry * Rx * Rz written out: the products of the zero parts are left out.
    return Quaternion(c.y * c.x * c.z + s.y * s.x * s.z, c.y * s.x * c.z + s.y * c.x * s.z,
                      s.y * c.x * c.z - c.y * s.x * s.z, c.y * c.x * s.z - s.y * s.x * c.z);
}

// EulerToRotation through SinCosDegrees (within a few float steps of it):
// for what turns every frame (tweens), where the library's six sines and
// cosines cost more than the rest of the step.
inline Quaternion EulerToRotationFast(const Vector3& degrees) {
    Vector3 s, c;
    SinCosDegrees(degrees.x * 0.5f, s.x, c.x);
    SinCosDegrees(degrees.y * 0.5f, s.y, c.y);
    SinCosDegrees(degrees.z * 0.5f, s.z, c.z);
    return EulerHalfSinCosToRotation(s, c);
}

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
