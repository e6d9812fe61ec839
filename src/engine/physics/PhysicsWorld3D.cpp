/*
 * Turns calls made with body and collider ids into changes to a Bullet world and to the records
 * kept beside it. Setters look the id up, drop the call when it is stale, check the values, then
 * write the record, the Bullet object or both. A dynamic body's pose and velocity live in its
 * rigid body, while static and kinematic bodies keep theirs in the record, so getters and setters
 * branch on whether a rigid body exists. After a pose change the body's separate collision objects
 * are synced, and after a layer change the broadphase filters are applied again.
 */
#include "engine/physics/PhysicsWorld3D.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld3DImpl.h"

namespace engine::physics {

using namespace world3d;

PhysicsWorld3D::Impl::Impl() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Bullet now refreshes the bounding boxes of active objects only, so code that moves an object
    // outside a step has to refresh its box itself.
    world.setForceUpdateAllAabbs(false);
    // Bullet keeps this raw pointer, which is why pairFilter is declared before the world and
    // outlives it.
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    reports.reserve(256);
}

// Bodies and colliders are declared after the Bullet world and so are freed before it. Destroying
// each body here, while all members are alive, keeps the world from holding pointers to freed
// objects. The loop goes by slot, not over movingBodies, so it reaches static bodies too and does
// not walk a list that destruction changes.
PhysicsWorld3D::Impl::~Impl() {
    for (std::uint32_t i = 0; i < bodies.Capacity(); ++i) {
        if (bodies.AtIndex(i) != nullptr) {
            DestroyBody(bodies.IdAt(i));
        }
    }
}

// --- public surface ------------------------------------------------------

PhysicsWorld3D::PhysicsWorld3D() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
PhysicsWorld3D::~PhysicsWorld3D() = default;

void PhysicsWorld3D::SetGravity(glm::vec3 gravity) {
    impl_->world.setGravity(ToBt(gravity));
    // Bullet passes the new gravity to awake bodies only.
    for (BodyId id : impl_->movingBodies) {
        Body& body = *impl_->bodies.Find(id);
        // movingBodies also holds kinematic bodies, which have no rigid body and feel no gravity.
        if (body.rigid) {
            impl_->ApplyGravityFlag(body);
        }
    }
}
glm::vec3 PhysicsWorld3D::Gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld3D::SetLayerCollision(int layerA, int layerB, bool collide) {
    Impl& w = *impl_;
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Log::Error("physics: layers {} and {} are not both in 0..31", layerA, layerB);
        return;
    }
    w.layers.Set(layerA, layerB, collide);
    // Every pair has a moving side: statics only take the new masks, the
    // moving objects remake their pairs under them.
    for (std::uint32_t i = 0; i < w.colliders.Capacity(); ++i) {
        Collider* c = w.colliders.AtIndex(i);
        // Solids of dynamic bodies have no object of their own, and inBroadphase is set only for
        // static objects that have been flushed, so moving objects are left to the loop below.
        if (c != nullptr && c->object && c->inBroadphase) {
            w.ApplyFilter(*c->object, LayerBits(c->layer), false);
        }
    }
    for (BodyId id : w.movingBodies) {
        Body& body = *w.bodies.Find(id);
        if (body.rigid) {
            // One rigid body stands for all its solids, so its group is the union of their layers:
            // solids on layers 2 and 5 give 4 | 32 = 36.
            w.ApplyFilter(*body.rigid, w.SolidLayerBits(body), true);
        }
        for (ColliderId cid : body.colliders) {
            Collider& c = *w.colliders.Find(cid);
            if (c.object) {
                w.ApplyFilter(*c.object, LayerBits(c.layer), true);
            }
        }
    }
}

bool PhysicsWorld3D::LayersCollide(int layerA, int layerB) const { return impl_->layers.Collides(layerA, layerB); }

BodyId PhysicsWorld3D::CreateBody(const BodyDef3D& def) { return impl_->CreateBody(def); }
void PhysicsWorld3D::DestroyBody(BodyId body) { impl_->DestroyBody(body); }
bool PhysicsWorld3D::IsValid(BodyId body) const { return impl_->bodies.Contains(body); }
bool PhysicsWorld3D::IsValid(ColliderId collider) const { return impl_->colliders.Contains(collider); }

ColliderId PhysicsWorld3D::AddCollider(BodyId body, const ColliderDef3D& def) { return impl_->AddCollider(body, def); }
void PhysicsWorld3D::RemoveCollider(ColliderId collider) { impl_->RemoveCollider(collider); }

// The result runs parallel to the entries: a rejected one still pushes a pair of null ids, so
// index i in the result belongs to entry i.
std::vector<StaticColliderIds> PhysicsWorld3D::AddStaticBatch(std::span<const StaticColliderDef3D> entries) {
    Impl& w = *impl_;
    std::vector<StaticColliderIds> ids;
    ids.reserve(entries.size());
    w.bodies.Reserve(w.bodies.Capacity() + entries.size());
    w.colliders.Reserve(w.colliders.Capacity() + entries.size());
    w.pendingStatics.reserve(w.pendingStatics.size() + entries.size());
    for (const StaticColliderDef3D& entry : entries) {
        BodyDef3D def;
        def.type = BodyType::Static;
        def.position = entry.position;
        def.rotation = entry.rotation;
        def.user = entry.bodyUser;
        // Checked before the body is made, so that a bad collider does not leave an empty body
        // behind.
        if (!w.ValidateCollider(entry.collider, BodyType::Static)) {
            ids.push_back({});
            continue;
        }
        const BodyId body = w.CreateBody(def);
        const ColliderId collider = body.IsValid() ? w.AddCollider(body, entry.collider) : ColliderId{};
        ids.push_back({body, collider});
    }
    // Enters all pending statics, including those added earlier through AddCollider.
    w.FlushStatics();
    return ids;
}

BodyType PhysicsWorld3D::GetBodyType(BodyId body) const {
    const Body* b = impl_->bodies.Find(body);
    // A stale id looks the same as a real static body here; IsValid tells them apart.
    return b != nullptr ? b->type : BodyType::Static;
}

std::uint64_t PhysicsWorld3D::BodyUser(BodyId body) const {
    const Body* b = impl_->bodies.Find(body);
    return b != nullptr ? b->user : 0;
}

std::uint64_t PhysicsWorld3D::ColliderUser(ColliderId collider) const {
    const Collider* c = impl_->colliders.Find(collider);
    return c != nullptr ? c->user : 0;
}

BodyId PhysicsWorld3D::ColliderBody(ColliderId collider) const {
    const Collider* c = impl_->colliders.Find(collider);
    return c != nullptr ? c->body : BodyId{};
}

std::span<const ColliderId> PhysicsWorld3D::Colliders(BodyId body) const {
    const Body* b = impl_->bodies.Find(body);
    // The span views the list's own storage and holds only until the body's colliders change:
    // adding a second one moves the ids from the in-place slot to a heap vector.
    return b != nullptr ? std::span<const ColliderId>(b->colliders.begin(), b->colliders.size())
                        : std::span<const ColliderId>();
}

void PhysicsWorld3D::SetPosition(BodyId id, glm::vec3 position) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !Finite(position)) {
        return;
    }
    if (body->rigid) {
        btTransform pose = body->rigid->getWorldTransform();
        pose.setOrigin(ToBt(position));
        body->rigid->setWorldTransform(pose);
        // Bullet extrapolates poses between steps from this second transform, so it must jump
        // along with the first or the body would appear to come from its old place.
        body->rigid->setInterpolationWorldTransform(pose);
        body->rigid->activate(true);
        // Refreshed at once so that broadphase queries made before the next step find the body in
        // its new place.
        impl_->world.updateSingleAabb(body->rigid.get());
    } else {
        body->transform.setOrigin(ToBt(position));
    }
    // Triggers of a dynamic body, and all colliders of other bodies, are separate objects that do
    // not move with the body by themselves.
    impl_->SyncColliders(*body);
}

void PhysicsWorld3D::SetRotation(BodyId id, glm::quat rotation) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return;
    }
    // Only the rotation is used; the zero position is a filler, and the body's own origin is kept
    // below.
    const btQuaternion q = MakeTransform(glm::vec3(0.0f), rotation).getRotation();
    if (body->rigid) {
        btTransform pose = body->rigid->getWorldTransform();
        pose.setRotation(q);
        body->rigid->setWorldTransform(pose);
        body->rigid->setInterpolationWorldTransform(pose);
        // Bullet caches the inverse inertia in world axes, which depends on the orientation.
        // Without this, torques and impulses would act as if the body had not turned.
        body->rigid->updateInertiaTensor();
        body->rigid->activate(true);
        impl_->world.updateSingleAabb(body->rigid.get());
    } else {
        body->transform.setRotation(q);
    }
    impl_->SyncColliders(*body);
}

glm::vec3 PhysicsWorld3D::GetPosition(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    return body != nullptr ? ToGlm(impl_->BodyTransform(*body).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld3D::GetRotation(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    return body != nullptr ? ToGlm(impl_->BodyTransform(*body).getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld3D::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || body->type == BodyType::Static || !Finite(velocity)) {
        return;
    }
    // For a kinematic body this field is the velocity itself; for a dynamic one GetLinearVelocity
    // reads the rigid body, which collisions and gravity change.
    body->linearVelocity = velocity;
    if (body->rigid) {
        body->rigid->setLinearVelocity(ToBt(velocity));
        body->rigid->activate(true);
    }
}

void PhysicsWorld3D::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || body->type == BodyType::Static || !Finite(velocity)) {
        return;
    }
    // Frozen axes are zeroed before storing: with x and z frozen, (1, 2, 3) becomes (0, 2, 0).
    body->angularVelocity = Impl::Masked(velocity, body->freeze);
    if (body->rigid) {
        body->rigid->setAngularVelocity(ToBt(body->angularVelocity));
        body->rigid->activate(true);
    }
}

glm::vec3 PhysicsWorld3D::GetLinearVelocity(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return glm::vec3(0.0f);
    }
    return body->rigid ? ToGlm(body->rigid->getLinearVelocity()) : body->linearVelocity;
}

glm::vec3 PhysicsWorld3D::GetAngularVelocity(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return glm::vec3(0.0f);
    }
    return body->rigid ? ToGlm(body->rigid->getAngularVelocity()) : body->angularVelocity;
}

void PhysicsWorld3D::SetMass(BodyId id, float mass) {
    Body* body = impl_->bodies.Find(id);
    // Only dynamic bodies have a rigid body, so this one test covers both stale ids and bodies of
    // another type.
    if (body == nullptr || !body->rigid) {
        return;
    }
    if (!Impl::Positive(mass)) {
        Log::Error("physics: dynamic body mass {} must be positive", mass);
        return;
    }
    body->mass = mass;
    impl_->UpdateMassProps(*body);
}

void PhysicsWorld3D::SetDrag(BodyId id, float linearDrag, float angularDrag) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    // Written as !(x >= 0) because NaN fails every comparison and is rejected this way, where x <
    // 0 would let it through. Infinity passes that test and needs isfinite.
    if (!(linearDrag >= 0.0f) || !(angularDrag >= 0.0f) || !std::isfinite(linearDrag) || !std::isfinite(angularDrag)) {
        Log::Error("physics: body drag ({}, {}) must be finite and not negative", linearDrag, angularDrag);
        return;
    }
    body->linearDrag = linearDrag;
    body->angularDrag = angularDrag;
    // Marks the converted damping as out of date: Step ignores dt <= 0, so no step's dt can equal
    // -1.
    body->dampingDt = -1.0f;
}

void PhysicsWorld3D::SetFreezeRotation(BodyId id, std::array<bool, 3> freeze) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    body->freeze = freeze;
    impl_->UpdateMassProps(*body);
    // Removes the spin the body already has about a newly frozen axis.
    body->rigid->setAngularVelocity(ToBt(Impl::Masked(ToGlm(body->rigid->getAngularVelocity()), freeze)));
}

void PhysicsWorld3D::SetUseGravity(BodyId id, bool useGravity) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    body->useGravity = useGravity;
    impl_->ApplyGravityFlag(*body);
    // Bullet does not integrate sleeping bodies, so one at rest in the air would stay there after
    // gravity is switched on.
    body->rigid->activate(true);
}

void PhysicsWorld3D::SetColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    Collider* c = w.colliders.Find(id);
    if (c == nullptr) {
        return;
    }
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("physics: collider layer {} is outside 0..31", layer);
        return;
    }
    // Stored before filtering because SolidLayerBits works from the layers of the body's solids.
    c->layer = layer;
    if (c->object) {
        w.ApplyFilter(*c->object, LayerBits(layer), true);
    } else {
        // A collider without an object is a solid of a dynamic body, so the rigid body exists, and
        // its group must be rebuilt from all its solids and not from this layer alone.
        Body& body = *w.bodies.Find(c->body);
        w.ApplyFilter(*body.rigid, w.SolidLayerBits(body), true);
    }
}

bool PhysicsWorld3D::SetColliderGeometry(ColliderId collider, const ColliderDef3D& def) {
    return impl_->SetColliderGeometry(collider, def);
}

std::span<const ContactReport> PhysicsWorld3D::Step(float dt) { return impl_->Step(dt); }

// Not const, because static colliders still pending are entered into the broadphase before the ray
// is cast.
std::optional<RayHit3D> PhysicsWorld3D::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) {
    return impl_->RayCast(origin, direction, maxDistance, layerMask, hitTriggers);
}

std::size_t PhysicsWorld3D::BodyCount() const { return impl_->bodies.Count(); }
std::size_t PhysicsWorld3D::ColliderCount() const { return impl_->colliders.Count(); }

}  // namespace engine::physics
