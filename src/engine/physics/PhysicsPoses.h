#pragma once

// Pose arithmetic shared by the physics module's 3D and 2D halves and the
// 2D body component.

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace engine::physics {

// Shapes scaled to nothing stay valid for the world at this size.
inline constexpr float kMinSize = 1e-4f;
inline constexpr float kDegrees = 57.29577951308232f;

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation = IdentityRotation();
    Vector3 scale{1.0f};
};

// The pose of `t` in the space of its ancestor `stop` (the world when null),
// composed from local values. Relative poses computed this way do not drift
// when the ancestor moves.
inline Pose ComposeUpTo(const Transform& t, const Transform* stop) {
    if (&t == stop) return Pose{};
    Pose p{t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale()};
    for (const Transform* a = t.GetParent(); a && a != stop; a = a->GetParent()) {
        const Quaternion r = a->GetLocalRotation();
        const Vector3 s = a->GetLocalScale();
        p.position = a->GetLocalPosition() + r * (s * p.position);
        p.rotation = r * p.rotation;
        p.scale = s * p.scale;
    }
    p.rotation = glm::normalize(p.rotation);
    return p;
}

inline Pose WorldPose(const Transform& t) { return ComposeUpTo(t, nullptr); }

inline Vector3 LossyScale(const Transform& t) {
    Vector3 s = t.GetLocalScale();
    for (const Transform* a = t.GetParent(); a; a = a->GetParent()) s *= a->GetLocalScale();
    return s;
}

// Radians, counter-clockwise about +Z.
inline float AngleAboutZ(const Quaternion& q) {
    const Vector3 right = q * kRight;
    return std::atan2(right.y, right.x);
}

inline Vector2 Rotated(Vector2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A component as the user value the worlds hand back in reports and hits.
template <class T>
std::uint64_t UserOf(T* component) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(component));
}

template <class T>
T* FromUser(std::uint64_t user) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(user));
}

}  // namespace engine::physics
