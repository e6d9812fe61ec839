#pragma once

// Handles and report records shared by the 3D and the 2D physics worlds.

#include <cstdint>

#include "engine/core/Handle.h"

namespace engine::physics {

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// A body handle. The null handle is not valid; a handle whose body was
// destroyed (or whose slot was reused) is stale, and every call ignores it.
struct BodyTag {};
using BodyId = Handle<BodyTag>;

// A collider handle, with the same rules as BodyId.
struct ColliderTag {};
using ColliderId = Handle<ColliderTag>;

enum class BodyType : std::uint8_t {
    Static,     // never moves by itself; moved only by SetPosition / SetRotation
    Kinematic,  // moved by its own velocity and by SetPosition / SetRotation; pushes dynamics
    Dynamic,    // moved by the simulation
};

enum class ContactPhase : std::uint8_t { Begin, End };

// One begin or end of a touch between two colliders, produced by a step.
// A contact is between two solid colliders; a trigger report has at least one
// trigger (sensor) collider and never a physical response. colliderA is the
// collider with the lower id. The users are the values given when the
// collider and its body were created.
struct ContactReport {
    ContactPhase phase = ContactPhase::Begin;
    bool isTrigger = false;
    ColliderId colliderA;
    ColliderId colliderB;
    BodyId bodyA;
    BodyId bodyB;
    std::uint64_t colliderUserA = 0;
    std::uint64_t colliderUserB = 0;
    std::uint64_t bodyUserA = 0;
    std::uint64_t bodyUserB = 0;
};

}  // namespace engine::physics
