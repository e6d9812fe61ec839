/*
 * Keeps Collider2D and Rigidbody2D components and the 2D world in agreement, in both directions.
 * Geometry turns a collider's transform and settings into a shape definition; Build hands that to
 * the world, and Update compares a fresh one with the stored one to change only what differs.
 * Bodies go in through BuildBody and PushPose, and WriteBack2D copies the poses that the world
 * changed to the transforms. Bodies must be built before the colliders that hang on them, because
 * Build gives up on a collider whose body is not in the world.
 */
#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsPoses.h"
#include "engine/physics/Rigidbody2D.h"

// The 2D world's side of the physics module: shapes and poses of Collider2D
// and Rigidbody2D components in the XY plane, written in and read back.

namespace engine {

using physics::AngleAboutZ;
using physics::ComposeUpTo;
using physics::LossyScale;
using physics::Pose;
using physics::WorldPose;

namespace {

// Exact float comparison works here because both sides come from Geometry, so unchanged input
// gives equal values. Trigger flag, layer and user do not count as geometry; Update handles the
// layer by itself.
bool SameGeometry(const physics::ColliderDef2D& a, const physics::ColliderDef2D& b) {
    return a.shape == b.shape && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.localPosition == b.localPosition && a.localAngle == b.localAngle;
}

}  // namespace

void PhysicsModule::Geometry(const Collider2D& c, const Rigidbody2D* body, physics::ColliderDef2D& def,
                             Vector2& position, float& angle) const {
    const Transform& t = *c.GetTransform();
    // On a body the shape is placed relative to it, and position and angle are left as the caller
    // set them.
    if (body) {
        const Transform& bodyTransform = *body->GetTransform();
        const Pose relative = ComposeUpTo(t, &bodyTransform);
        const Vector3 bodyScale = LossyScale(bodyTransform);
        const Vector3 scale = bodyScale * relative.scale;
        c.BuildShape(def, Vector2(scale));
        const float relativeAngle = AngleAboutZ(relative.rotation);
        // The world's bodies carry no scale, so it is baked into the shape and its placement. With
        // body scale 2, a child at (1, 0) turned a quarter turn counter-clockwise and offset (0.5,
        // 0), this gives (2, 0) + (0, 1) = (2, 1).
        def.localPosition =
            Vector2(bodyScale * relative.position) + physics::Rotated(c.offset * Vector2(scale), relativeAngle);
        def.localAngle += relativeAngle;
    } else {
        const Pose pose = WorldPose(t);
        c.BuildShape(def, Vector2(pose.scale));
        def.localPosition = c.offset * Vector2(pose.scale);
        position = Vector2(pose.position);
        angle = AngleAboutZ(pose.rotation);
    }
    // A size or scale of zero would otherwise give a shape without extent.
    def.halfExtents = glm::max(def.halfExtents, Vector2(physics::kMinSize));
    def.radius = std::max(def.radius, physics::kMinSize);
    def.isTrigger = c.isTrigger;
    def.layer = c.GetLayer();
    def.user = physics::UserOf(&c);
}

bool PhysicsModule::Build(Collider2D& c) {
    Rigidbody2D* owner = OwnerBody(c);
    physics::ColliderDef2D def;
    Vector2 position(0.0f);
    float angle = 0.0f;
    Geometry(c, owner, def, position, angle);
    auto& link = c.link;
    if (owner) {
        // A collider whose body is not in the world is not made static instead; it stays out until
        // it is queued again.
        if (!owner->IsInWorld()) return false;
        link.colliderId = world2D.AddCollider(owner->link.bodyId, def);
        if (!link.colliderId.IsValid()) return false;
        link.attachedBody = owner;
        // The body's list and attachedBody must change together: Update relies on finding the
        // collider in this list.
        owner->link.colliders.push_back(&c);
    } else {
        // Without a body the collider gets a static one of its own, which holds the world pose,
        // while the offset stays in the shape.
        physics::BodyDef2D bodyDef;
        bodyDef.type = physics::BodyType::Static;
        bodyDef.position = position;
        bodyDef.angle = angle;
        bodyDef.user = def.user;
        link.staticBody = world2D.CreateBody(bodyDef);
        if (link.staticBody.IsValid()) link.colliderId = world2D.AddCollider(link.staticBody, def);
        if (!link.colliderId.IsValid()) {
            world2D.DestroyBody(link.staticBody);
            link.staticBody = {};
            return false;
        }
        c.builtPosition = position;
        c.builtAngle = angle;
    }
    // Records what the world now holds, as the base for Update's comparisons.
    c.built = def;
    return true;
}

void PhysicsModule::BuildPendingColliders2D() {
    ForgetOwnerLookups();
    for (Collider2D* c : roster2D.pendingColliders) {
        if (!c) continue;
        c->link.pendingIndex = -1;
        Build(*c);
    }
    roster2D.pendingColliders.clear();
}

void PhysicsModule::Update(Collider2D& c) {
    if (!c.IsInWorld()) return;
    auto& link = c.link;
    if (OwnerBody(c) != link.attachedBody) {
        Remake(c);
        return;
    }
    physics::ColliderDef2D def;
    Vector2 position(0.0f);
    float angle = 0.0f;
    Geometry(c, link.attachedBody, def, position, angle);
    if (link.staticBody.IsValid()) {
        if (position != c.builtPosition) world2D.SetPosition(link.staticBody, position);
        if (angle != c.builtAngle) world2D.SetAngle(link.staticBody, angle);
        c.builtPosition = position;
        c.builtAngle = angle;
    }
    if (!SameGeometry(def, c.built)) {
        // Box2D fixtures cannot change shape: a new one.
        const physics::BodyId body = link.staticBody.IsValid() ? link.staticBody : link.attachedBody->link.bodyId;
        world2D.RemoveCollider(link.colliderId);
        link.colliderId = world2D.AddCollider(body, def);
        if (!link.colliderId.IsValid()) {
            // Refused (logged): out of the world until the next change.
            if (link.staticBody.IsValid()) world2D.DestroyBody(link.staticBody);
            // The erase needs the entry to exist, which holds because Build added it when it set
            // attachedBody.
            if (Rigidbody2D* owner = link.attachedBody) {
                auto& pieces = owner->link.colliders;
                pieces.erase(std::find(pieces.begin(), pieces.end(), &c));
            }
            link.staticBody = {};
            link.attachedBody = nullptr;
            return;
        }
        c.built = def;
        return;
    }
    const int layer = c.GetLayer();
    // A layer out of range is ignored and the collider keeps its last one in the world.
    if (layer != c.built.layer && layer >= 0 && layer < physics::kLayerCount) {
        world2D.SetColliderLayer(link.colliderId, layer);
        c.built.layer = layer;
    }
}

void PhysicsModule::PushPose(Rigidbody2D& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    const Vector2 position(pose.position);
    const float angle = AngleAboutZ(pose.rotation);
    const physics::BodyId id = rb.link.bodyId;
    if (position != rb.syncedPosition) world2D.SetPosition(id, position);
    if (angle != rb.syncedAngle) world2D.SetAngle(id, angle);
    rb.syncedPosition = position;
    rb.syncedAngle = angle;
    // Read back instead of copied from the transform, because WriteBack2D compares exactly with
    // what the world returns. A rounding difference would otherwise pass for movement.
    rb.bodyPosition = world2D.GetPosition(id);
    rb.bodyAngle = world2D.GetAngle(id);
}

void PhysicsModule::BuildBody(Rigidbody2D& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    physics::BodyDef2D def;
    def.type = rb.isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    def.position = Vector2(pose.position);
    def.angle = AngleAboutZ(pose.rotation);
    def.linearVelocity = rb.velocity;
    def.angularVelocity = rb.angularVelocity / physics::kDegrees;
    def.linearDrag = rb.drag;
    def.angularDrag = rb.angularDrag;
    def.freezeRotation = rb.freezeRotation;
    def.gravityScale = rb.gravityScale;
    def.user = physics::UserOf(&rb);
    rb.link.bodyId = world2D.CreateBody(def);
    // Without a valid id there is nothing for colliders to attach to, so Adopt must not run.
    if (!rb.link.bodyId.IsValid()) return;
    rb.syncedPosition = def.position;
    rb.syncedAngle = def.angle;
    rb.bodyPosition = world2D.GetPosition(rb.link.bodyId);
    rb.bodyAngle = world2D.GetAngle(rb.link.bodyId);
    Adopt(rb);
}

void PhysicsModule::WriteBack2D() {
    for (Rigidbody2D* rb : roster2D.bodies) {
        if (!rb->IsInWorld()) continue;
        const Vector2 position = world2D.GetPosition(rb->link.bodyId);
        const float angle = world2D.GetAngle(rb->link.bodyId);
        if (position == rb->bodyPosition && angle == rb->bodyAngle) continue;
        rb->bodyPosition = position;
        rb->bodyAngle = angle;
        Transform* t = rb->GetTransform();
        // The plane has no depth, so the transform keeps its own z. Its rotation is replaced by
        // one purely about Z.
        const float z = t->GetPosition().z;
        t->SetPositionAndRotation(Vector3(position, z), glm::angleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)));
        // Taken from the transform again, since going through its parents can round the values.
        // PushPose then sees no difference and does not send the world's own result back to it.
        const Pose pose = WorldPose(*t);
        rb->syncedPosition = Vector2(pose.position);
        rb->syncedAngle = AngleAboutZ(pose.rotation);
    }
}

void PhysicsModule::Tell(Component& target, Collider2D& other, bool trigger, bool begin) {
    if (trigger) {
        if (begin)
            target.OnTriggerEnter2D(other);
        else
            target.OnTriggerExit2D(other);
    } else {
        if (begin)
            target.OnCollisionEnter2D(other);
        else
            target.OnCollisionExit2D(other);
    }
}

}  // namespace engine
