#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {
class PhysicsModule;
}

namespace engine::physics {

// What the physics module keeps on a collider component (3D or 2D): the
// module it is registered with, its place in the module's lists and its ids
// in the world. Default values mean "not registered".
template <class Body>
struct ColliderLink {
    PhysicsModule* module = nullptr;
    ColliderId colliderId;
    BodyId staticBody;  // its own body when static
    Body* attachedBody = nullptr;
    std::int32_t registryIndex = -1;
    std::int32_t pendingIndex = -1;
    bool dirtyQueued = false;
};

// The same for a rigidbody component, with the colliders that are pieces of it.
template <class Collider>
struct BodyLink {
    PhysicsModule* module = nullptr;
    BodyId bodyId;
    std::int32_t registryIndex = -1;
    std::int32_t pendingIndex = -1;
    std::vector<Collider*> colliders;
};

}  // namespace engine::physics
