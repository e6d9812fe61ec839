/*
 * Converts between Euler angles, quaternions and look directions, and steps rotations and
 * positions towards a target. Both Euler conversions rest on the same product, Ry * Rx * Rz, so
 * changing the order in one means changing the other. RotateTowards takes its step fraction from
 * AngleBetween.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

float NormalizeDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative remainder can round to exactly 360 after the addition above; this turns it
    // into 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Quaternion EulerToRotation(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, kRight);
    const Quaternion qy = glm::angleAxis(r.y, kUp);
    const Quaternion qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

void SinCosDegreesWide(float degrees, float& sine, float& cosine) {
    // Whole turns off first, exactly (in double), so the angle keeps its value.
    const double r = std::fmod(static_cast<double>(degrees), 360.0) * (3.14159265358979323846 / 180.0);
    sine = static_cast<float>(std::sin(r));
    cosine = static_cast<float>(std::cos(r));
}

Vector3 RotationToEuler(const Quaternion& rotation) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // This element equals -sin(x).
    const float m12 = m[2][1];
    float x, y, z;
    if (std::fabs(m12) < 0.999999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = +-90 degrees the y and z turns share one axis and cannot be told apart, so z is
        // set to 0 and y carries the whole turn.
        x = m12 < 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)), NormalizeDegrees(glm::degrees(z))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) return IdentityRotation();
    const Vector3 z = forward / length;
    Vector3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: any perpendicular will do.
        x = glm::cross(std::fabs(z.y) < 0.99f ? kUp : kForward, z);
    }
    x = glm::normalize(x);
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence fabs; the cap keeps rounding from handing acos a value
    // above 1, which gives NaN.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = AngleBetween(from, to);
    if (angle <= 1e-4f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3; the cap at 1 prevents overshoot.
    const float t = std::min(1.0f, maxDegrees / angle);
    return glm::slerp(from, to, t);
}

Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxDistance) {
    const Vector3 delta = to - from;
    const float distance = glm::length(delta);
    // The second test avoids dividing by zero when maxDistance is negative and the points
    // coincide.
    if (distance <= maxDistance || distance < 1e-9f) return to;
    return from + delta / distance * maxDistance;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Also works when a > b: a = 10, b = 0, value = 4 gives 0.6.
float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }
bool Approximately(float a, float b, float epsilon) { return std::fabs(a - b) <= epsilon; }

}  // namespace engine
