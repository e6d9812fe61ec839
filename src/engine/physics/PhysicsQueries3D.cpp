/*
 * Casts a ray through the Bullet world and returns the closest accepted hit in engine terms. A
 * lambda over Resolve tells the callback which collider, layer and shape kind a Bullet object and
 * part stand for. The winning id then leads to the collider record, which supplies the body, the
 * user values and, for a triangle mesh, the texture coordinate.
 */
#include <glm/geometric.hpp>

#include "engine/physics/PhysicsWorld3DImpl.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletRays.h"

namespace engine::physics {

using namespace world3d;

std::optional<RayHit3D> PhysicsWorld3D::Impl::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                      std::uint32_t mask, bool hitTriggers) {
    FlushStatics();
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN fails them too; a near-zero direction is refused
    // because it cannot be normalised.
    if (!(maxDistance > 0.0f) || !std::isfinite(maxDistance) || !(length > 1e-12f) || !Finite(origin) ||
        !std::isfinite(length)) {
        return std::nullopt;
    }
    const glm::vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    const auto resolve = [this](const btCollisionObject* object, int part) {
        const ColliderId id = Resolve(object, part);
        const Collider* c = colliders.Find(id);
        return c != nullptr ? RayTarget{id, c->layer, c->shape == ShapeType3D::TriangleMesh} : RayTarget{};
    };
    ClosestColliderRay callback(from, to, resolve, mask, hitTriggers);
    world.rayTest(from, to, callback);
    const Collider* c = colliders.Find(callback.collider);
    if (!callback.hasHit() || c == nullptr) {
        return std::nullopt;
    }
    RayHit3D hit;
    hit.point = ToGlm(callback.m_hitPointWorld);
    const float normalLength = callback.m_hitNormalWorld.length();
    // A zero-length normal cannot be normalised, so the ray's reverse direction stands in.
    hit.normal = normalLength > 0.0f ? ToGlm(callback.m_hitNormalWorld / normalLength) : -dir;
    // dir has unit length, so fraction 0.25 of a maxDistance of 40 is 10.
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.collider = callback.collider;
    hit.body = c->body;
    hit.colliderUser = c->user;
    hit.bodyUser = bodies.Find(c->body)->user;
    if (c->shape == ShapeType3D::TriangleMesh) {
        hit.triangleIndex = callback.triangle;
        // Undoes the object's transform, since the texture lookup takes a point in the mesh's
        // local space.
        const glm::vec3 local = ToGlm(c->object->getWorldTransform().invXform(callback.m_hitPointWorld));
        hit.textureCoord = TriangleMeshes::TextureCoordAt(*c->meshData, callback.triangle, local);
    }
    return hit;
}

}  // namespace engine::physics
