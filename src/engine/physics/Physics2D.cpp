/*
 * Forwards layer and gravity calls to the 2D world of whichever module is current at the time of
 * the call; nothing is held here.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsModule.h"

namespace engine {

void Physics2D::SetLayerCollision(int layerA, int layerB, bool collide) {
    PhysicsModule::Current().World2D().SetLayerCollision(layerA, layerB, collide);
}

bool Physics2D::GetLayerCollision(int layerA, int layerB) {
    return PhysicsModule::Current().World2D().LayersCollide(layerA, layerB);
}

Vector2 Physics2D::GetGravity() { return PhysicsModule::Current().World2D().Gravity(); }

void Physics2D::SetGravity(Vector2 gravity) { PhysicsModule::Current().World2D().SetGravity(gravity); }

// The same module call as Physics::SyncTransforms, so the 3D world is synced too.
void Physics2D::SyncTransforms() { PhysicsModule::Current().SyncTransforms(); }

}  // namespace engine
