/*
 * Creates and destroys the bodies of the 3D world and keeps a dynamic body's shape, mass and
 * filter in step with its solid colliders. A dynamic body has one btRigidBody for all its solids;
 * static and kinematic bodies are just a stored pose, and their colliders carry the Bullet
 * objects. CreateBody starts a dynamic body on the empty shape and passes it to
 * RebuildDynamicShape, which the collider code calls again whenever the solids change. That
 * rebuild depends on its order: out of the world, new shape, mass, back in, then gravity and
 * velocity.
 */
#include <algorithm>

#include "engine/physics/PhysicsWorld3DImpl.h"

#include "engine/log/Log.h"
#include "engine/physics/BulletConvert.h"

namespace engine::physics {

using namespace world3d;

btTransform PhysicsWorld3D::Impl::BodyTransform(const Body& body) const {
    return body.rigid ? body.rigid->getWorldTransform() : body.transform;
}

// Moves the own objects of a body's colliders to the body's pose.
void PhysicsWorld3D::Impl::SyncColliders(const Body& body) {
    const btTransform pose = BodyTransform(body);
    for (ColliderId id : body.colliders) {
        Collider& c = *colliders.Find(id);
        // A solid on a dynamic body has no object: it is part of the body's shape and moves with
        // it.
        if (!c.object) {
            continue;
        }
        c.object->setWorldTransform(pose * c.local);
        // A static still waiting for FlushStatics has no proxy to update; AttachStatic takes its
        // box from the pose set here.
        if (c.inBroadphase || c.inWorld) {
            world.updateSingleAabb(c.object.get());
        }
    }
}

// Needs `rigidShape` to be current, since the inertia is computed from it.
void PhysicsWorld3D::Impl::UpdateMassProps(Body& body) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (body.solids.empty()) {
        // From 2/5 m r^2: 0.4 * 0.25 = 0.1 per kilogram, so mass 2 gives 0.2 on each axis. Bullet
        // reads zero inertia as a body that cannot turn.
        const float i = 0.1f * body.mass;  // a solid ball of radius 0.5
        inertia.setValue(i, i, i);
    } else {
        body.rigidShape->calculateLocalInertia(body.mass, inertia);
    }
    body.rigid->setMassProps(body.mass, inertia);
    // setMassProps stores the inertia in local axes only; the solver uses the world tensor
    // computed here.
    body.rigid->updateInertiaTensor();
    body.rigid->setAngularFactor(
        btVector3(body.freeze[0] ? 0.0f : 1.0f, body.freeze[1] ? 0.0f : 1.0f, body.freeze[2] ? 0.0f : 1.0f));
}

void PhysicsWorld3D::Impl::ApplyGravityFlag(Body& body) {
    if (body.useGravity) {
        body.rigid->setFlags(body.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.rigid->setGravity(world.getGravity());
    } else {
        // Bullet gives the world's gravity to bodies without this flag when they are added, so
        // zeroing the vector alone would not last.
        body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.rigid->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
}

// Rebuilds a dynamic body's shape from its solid colliders. The body
// leaves the world while its shape changes (Bullet keeps per-pair state
// made for the old shape) and comes back with its velocity.
void PhysicsWorld3D::Impl::RebuildDynamicShape(Body& body) {
    btRigidBody& rigid = *body.rigid;
    const btVector3 linear = rigid.getLinearVelocity();
    const btVector3 angular = rigid.getAngularVelocity();
    if (rigid.isInWorld()) {
        world.removeRigidBody(&rigid);
    }

    std::shared_ptr<btCollisionShape> shape;
    if (body.solids.empty()) {
        // A pointer without an owner: dropping it must not delete the shared `emptyShape`.
        shape = std::shared_ptr<btCollisionShape>(std::shared_ptr<void>(), &emptyShape);
    } else if (body.solids.size() == 1 && IsIdentity(colliders.Find(body.solids[0])->local)) {
        // A lone solid with no offset needs no compound around it.
        shape = colliders.Find(body.solids[0])->btShape;
    } else {
        auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(body.solids.size()));
        for (ColliderId id : body.solids) {
            const Collider& c = *colliders.Find(id);
            compound->addChildShape(c.local, c.btShape.get());
        }
        shape = compound;
    }
    // The old shape is still held by `rigidShape` here, so it is released only after the rigid
    // body has stopped pointing at it.
    rigid.setCollisionShape(shape.get());
    body.rigidShape = std::move(shape);
    if (!body.solids.empty()) {
        const Collider& first = *colliders.Find(body.solids[0]);
        rigid.setFriction(first.friction);
        rigid.setRestitution(first.restitution);
    }
    UpdateMassProps(body);
    const int group = SolidLayerBits(body);
    world.addRigidBody(&rigid, group, static_cast<int>(layers.MaskFor(static_cast<std::uint32_t>(group))));
    ApplyGravityFlag(body);
    rigid.setLinearVelocity(linear);
    rigid.setAngularVelocity(angular);
    // A sleeping body is woken, as its new shape may no longer rest on what held it up.
    rigid.activate(true);
}

BodyId PhysicsWorld3D::Impl::CreateBody(const BodyDef3D& def) {
    if (!Finite(def.position) || !Finite(def.linearVelocity) || !Finite(def.angularVelocity)) {
        Log::Error("physics: body position or velocity is not finite");
        return {};
    }
    if (def.type == BodyType::Dynamic && !Positive(def.mass)) {
        Log::Error("physics: dynamic body mass {} must be positive", def.mass);
        return {};
    }
    // Written as !(x >= 0) so that NaN fails too; isfinite then stops infinity.
    if (!(def.linearDrag >= 0.0f) || !(def.angularDrag >= 0.0f) || !std::isfinite(def.linearDrag) ||
        !std::isfinite(def.angularDrag)) {
        Log::Error("physics: body drag ({}, {}) must be finite and not negative", def.linearDrag, def.angularDrag);
        return {};
    }
    Body body;
    body.type = def.type;
    body.user = def.user;
    body.transform = MakeTransform(def.position, def.rotation);
    body.mass = def.mass;
    body.linearDrag = def.linearDrag;
    body.angularDrag = def.angularDrag;
    body.freeze = def.freezeRotation;
    body.useGravity = def.useGravity;
    body.linearVelocity = def.type == BodyType::Static ? glm::vec3(0.0f) : def.linearVelocity;
    body.angularVelocity =
        def.type == BodyType::Static ? glm::vec3(0.0f) : Masked(def.angularVelocity, def.freezeRotation);
    const BodyId id = bodies.Add(std::move(body));
    // The local `body` has been moved from, so the rest works on the stored one.
    Body& stored = *bodies.Find(id);
    if (def.type != BodyType::Static) {
        movingBodies.push_back(id);
    }
    if (def.type == BodyType::Dynamic) {
        btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, &emptyShape);
        stored.rigid = std::make_unique<btRigidBody>(info);
        stored.rigid->setWorldTransform(stored.transform);
        // Bullet's second pose starts at identity, so it is set as well or it would stay at the
        // origin.
        stored.rigid->setInterpolationWorldTransform(stored.transform);
        stored.rigid->setUserIndex(static_cast<int>(id.index));
        // Marks the object as a body's whole set of solids, where a collider's own object holds
        // the collider's index.
        stored.rigid->setUserIndex2(kSolidSet);
        stored.rigid->setLinearVelocity(ToBt(stored.linearVelocity));
        stored.rigid->setAngularVelocity(ToBt(stored.angularVelocity));
        RebuildDynamicShape(stored);
    }
    return id;
}

// The angular factor scales torques and impulses but not a velocity set directly, so frozen axes
// are cleared here: (1, 2, 3) with X frozen gives (0, 2, 3).
glm::vec3 PhysicsWorld3D::Impl::Masked(glm::vec3 angular, const std::array<bool, 3>& freeze) {
    return {freeze[0] ? 0.0f : angular.x, freeze[1] ? 0.0f : angular.y, freeze[2] ? 0.0f : angular.z};
}

void PhysicsWorld3D::Impl::DestroyBody(BodyId id) {
    Body* body = bodies.Find(id);
    if (body == nullptr) {
        return;
    }
    if (body->rigid) {
        world.removeRigidBody(body->rigid.get());
    }
    for (ColliderId cid : body->colliders) {
        // Bullet must let go of the object before Remove frees it. An id left in `pendingStatics`
        // does no harm, as FlushStatics skips ids it cannot find.
        DetachObject(*colliders.Find(cid));
        colliders.Remove(cid);
    }
    // Statics are not in `movingBodies`, and erasing the end iterator is undefined.
    if (body->type != BodyType::Static) {
        movingBodies.erase(std::find(movingBodies.begin(), movingBodies.end(), id));
    }
    bodies.Remove(id);
}

}  // namespace engine::physics
