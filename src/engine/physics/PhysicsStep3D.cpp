/*
 * Advances the 3D world by one step and turns Bullet's contact data into begin and end reports.
 * Kinematic poses and drag are prepared before the simulation runs, and dynamic colliders are
 * brought up to date after it. Touching pairs are then gathered from contact manifolds and trigger
 * overlaps into the tracker, whose changes become the reports. Resolve links the two sides by
 * mapping a Bullet object and child index to a collider id.
 */
#include "engine/physics/PhysicsWorld3DImpl.h"

#include "engine/physics/BulletConvert.h"

namespace engine::physics {

using namespace world3d;

// User index 2 holds a collider slot, or kSolidSet when the object carries a body's solid
// colliders; user index then holds the body slot. With one solid the child index is ignored. With
// several it indexes body.solids, so that list must keep the order of the shape's children. An
// index out of range gives a null id, which CollectTouching skips.
ColliderId PhysicsWorld3D::Impl::Resolve(const btCollisionObject* object, int childIndex) {
    const int own = object->getUserIndex2();
    if (own != kSolidSet) {
        return colliders.IdAt(static_cast<std::uint32_t>(own));
    }
    const Body& body = *bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex()));
    if (body.solids.size() == 1) {
        return body.solids[0];
    }
    if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body.solids.size()) {
        return body.solids[static_cast<std::size_t>(childIndex)];
    }
    return {};
}

void PhysicsWorld3D::Impl::PrepareMovingBodies(float dt) {
    for (BodyId id : movingBodies) {
        Body& body = *bodies.Find(id);
        if (body.type == BodyType::Kinematic) {
            // A resting kinematic body is left alone, which saves syncing its colliders. Otherwise
            // the pose is integrated here: 2 units/s over a dt of 0.02 moves it 0.04.
            if (body.linearVelocity != glm::vec3(0.0f) || body.angularVelocity != glm::vec3(0.0f)) {
                btTransform next;
                btTransformUtil::integrateTransform(body.transform, ToBt(body.linearVelocity),
                                                    ToBt(body.angularVelocity), dt, next);
                body.transform = next;
                SyncColliders(body);
            }
        } else if (body.dampingDt != dt) {
            body.rigid->setDamping(DampingFor(body.linearDrag, dt), DampingFor(body.angularDrag, dt));
            body.dampingDt = dt;
        }
    }
}

// Bullet computes bounds before it integrates motion, so after a step they still fit the old pose.
// Refreshing them here lets queries between steps find the body where it now is.
void PhysicsWorld3D::Impl::FollowDynamicBodies() {
    for (BodyId id : movingBodies) {
        Body& body = *bodies.Find(id);
        if (body.type == BodyType::Dynamic) {
            world.updateSingleAabb(body.rigid.get());
            SyncColliders(body);
        }
    }
}

// A pair touches when a point of this step has distance <= 0. A solid
// pair that touched keeps touching while Bullet keeps any point for it
// (within the contact breaking threshold, 2 cm by default), so that a
// body resting or sliding on another does not flicker.
void PhysicsWorld3D::Impl::CollectTouching() {
    tracker.BeginStep();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        const bool trigger = IsTriggerPair(*o0, *o1);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Resolved per point, because the points of one manifold can name different children.
            const ColliderId a = Resolve(o0, point.m_index0);
            const ColliderId b = Resolve(o1, point.m_index1);
            if (!a.IsValid() || !b.IsValid()) {
                continue;
            }
            // At distance 0.01 a solid pair counts only if it was already touching; a trigger pair
            // never does.
            if (point.getDistance() > 0.0f && (trigger || !tracker.WasTouching(a, b))) {
                continue;
            }
            const Collider& ca = *colliders.Find(a);
            const Collider& cb = *colliders.Find(b);
            // Children of one dynamic body may sit on different layers.
            if (!layers.Collides(ca.layer, cb.layer)) {
                continue;
            }
            tracker.Add(a, b, trigger);
        }
    }
    for (const TriggerOverlap& overlap : dispatcher.TriggerOverlaps()) {
        const ColliderId a = Resolve(overlap.object0, overlap.child0);
        const ColliderId b = Resolve(overlap.object1, overlap.child1);
        if (!a.IsValid() || !b.IsValid() || !layers.Collides(colliders.Find(a)->layer, colliders.Find(b)->layer)) {
            continue;
        }
        tracker.Add(a, b, true);
    }
}

std::span<const ContactReport> PhysicsWorld3D::Impl::Step(float dt) {
    reports.clear();
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return {};
    }
    FlushStatics();
    PrepareMovingBodies(dt);
    dispatcher.ForgetTriggerPoints();
    world.stepSimulation(dt, 0, dt);
    FollowDynamicBodies();
    CollectTouching();
    // The filter tells the tracker which colliders still exist; the loop below dereferences both
    // lookups unchecked and relies on it.
    const auto changes = tracker.EndStep([this](ColliderId id) { return colliders.Contains(id); });
    for (const ContactPairTracker::Change& change : changes) {
        const Collider& a = *colliders.Find(change.pair.a);
        const Collider& b = *colliders.Find(change.pair.b);
        ContactReport report;
        report.phase = change.phase;
        report.isTrigger = change.pair.isTrigger;
        report.colliderA = change.pair.a;
        report.colliderB = change.pair.b;
        report.bodyA = a.body;
        report.bodyB = b.body;
        report.colliderUserA = a.user;
        report.colliderUserB = b.user;
        report.bodyUserA = bodies.Find(a.body)->user;
        report.bodyUserB = bodies.Find(b.body)->user;
        reports.push_back(report);
    }
    return reports;
}

}  // namespace engine::physics
