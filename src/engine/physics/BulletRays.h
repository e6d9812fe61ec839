#pragma once

// The ray query of the 3D world on Bullet's ray test.

#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

// What a ray met, as the world names it.
struct RayTarget {
    ColliderId collider;  // null when the object or piece is none of ours
    int layer = 0;
    bool isMesh = false;
};

// The closest hit on colliders whose layer is in `layerMask`, triggers only
// with `hitTriggers`. `resolve(object, part)` names the collider of a hit
// object (`part`: the child of a compound or the triangle of a mesh, -1 for
// neither) as a RayTarget. The broadphase group of an object is its set of
// layers, which rules objects out before their shapes are tested; a dynamic
// body's children are then checked one by one.
template <class Resolve>
class ClosestColliderRay final : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestColliderRay(const btVector3& from, const btVector3& to, Resolve resolve, std::uint32_t layerMask,
                       bool hitTriggers)
        : ClosestRayResultCallback(from, to), resolve(resolve), layerMask(layerMask), hitTriggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const RayTarget target = resolve(result.m_collisionObject, part);
        if (!target.collider.IsValid() || ((layerMask >> target.layer) & 1u) == 0) {
            return m_closestHitFraction;
        }
        collider = target.collider;
        triangle = target.isMesh ? part : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    // The closest hit's collider, and its triangle for a mesh (else -1).
    ColliderId collider;
    int triangle = -1;

private:
    Resolve resolve;
    std::uint32_t layerMask;
    bool hitTriggers;
};

}  // namespace engine::physics
