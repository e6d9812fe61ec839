#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Game-facing calls on the current PhysicsModule's 3D world (see
// PhysicsModule; one must be running).
class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest hit within maxDistance on colliders whose object's layer is
    // in layerMask (bit n for layer n). Triggers are hit unless hitTriggers
    // is false. A ray starting inside a convex collider does not hit it.
    // Bodies and colliders enabled or moved since the last step are taken
    // in first.
    static std::optional<RaycastHit> RayCast(const Vector3& origin, const Vector3& direction,
                                             float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                             bool hitTriggers = true);

    // Whether objects on the two layers touch (symmetric; all do by
    // default). Separating touching pairs ends them with reports.
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool GetLayerCollision(int layerA, int layerB);

    static Vector3 GetGravity();
    static void SetGravity(const Vector3& gravity);

    // Takes enabled, changed and moved bodies and colliders into the world
    // now rather than at the next step.
    static void SyncTransforms();
};

}  // namespace engine
