#pragma once

#include "engine/core/Math.h"

namespace engine {

// Game-facing calls on the current PhysicsModule's 2D world.
class Physics2D {
public:
    static void SetLayerCollision(int layerA, int layerB, bool collide);
    static bool GetLayerCollision(int layerA, int layerB);
    static Vector2 GetGravity();
    static void SetGravity(Vector2 gravity);
    static void SyncTransforms();
};

}  // namespace engine
