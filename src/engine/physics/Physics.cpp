/*
 * Static calls that look up the current PhysicsModule each time and forward to it, keeping no
 * state of their own. Layer and gravity calls go straight to its 3D world, while RayCast and
 * SyncTransforms go through the module.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsModule.h"

namespace engine {

std::optional<RaycastHit> Physics::RayCast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
    return PhysicsModule::Current().RayCast(origin, direction, maxDistance, layerMask, hitTriggers);
}

void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    PhysicsModule::Current().World3D().SetLayerCollision(layerA, layerB, collide);
}

bool Physics::GetLayerCollision(int layerA, int layerB) {
    return PhysicsModule::Current().World3D().LayersCollide(layerA, layerB);
}

Vector3 Physics::GetGravity() { return PhysicsModule::Current().World3D().Gravity(); }

void Physics::SetGravity(const Vector3& gravity) { PhysicsModule::Current().World3D().SetGravity(gravity); }

// Syncs the 2D world as well, since the module handles both in one pass.
void Physics::SyncTransforms() { PhysicsModule::Current().SyncTransforms(); }

}  // namespace engine
