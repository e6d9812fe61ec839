/*
 * Carries Collider and Rigidbody components into the 3D world and brings the results back, as
 * poses and as ray hits. Geometry is the shared step: it works out a collider's shape and
 * placement both for the first build and for Update, which compares the result with what was built
 * last. Colliders without a body are collected and added in one batch, the others one by one to
 * their body, which must already be in the world. Each body keeps two poses, the one last seen on
 * its transform and the one last read from the world, so that changes on either side can be told
 * apart.
 */
#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsPoses.h"
#include "engine/physics/Rigidbody.h"

// The 3D world's side of the physics module: shapes and poses of Collider
// and Rigidbody components, written in and read back.

namespace engine {

using physics::ComposeUpTo;
using physics::LossyScale;
using physics::Pose;
using physics::WorldPose;

namespace {

// Ray casts "without" a limit stop here.
constexpr float kRayLimit = 1e5f;

// Height is left as BuildShape gave it; only half extents and radius have a lower bound here.
void ClampSizes(physics::ColliderDef3D& def) {
    def.halfExtents = glm::max(def.halfExtents, Vector3(physics::kMinSize));
    def.radius = std::max(def.radius, physics::kMinSize);
}

// Layer, trigger flag and user are left out, so a change of layer alone does not replace the shape
// in Update.
bool SameGeometry(const physics::ColliderDef3D& a, const physics::ColliderDef3D& b) {
    return a.shape == b.shape && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.mesh == b.mesh && a.localPosition == b.localPosition && a.localRotation == b.localRotation;
}

}  // namespace

std::optional<RaycastHit> PhysicsModule::RayCast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
    SyncTransforms();
    // std::min would pass a NaN first argument on to the world. Infinity needs no such test, as it
    // is cut to kRayLimit.
    if (std::isnan(maxDistance)) return std::nullopt;
    const std::optional<physics::RayHit3D> hit =
        world3D.RayCast(origin, direction, std::min(maxDistance, kRayLimit), layerMask, hitTriggers);
    if (!hit) return std::nullopt;
    // If the collider hit can no longer be named, the cast counts as a miss; nothing further along
    // the ray is tried.
    Collider* c = Named<Collider>(hit->collider, hit->colliderUser);
    if (!c) return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.collider = c;
    out.rigidbody = c->link.attachedBody;
    // A hit on a child collider reports the transform of the body it belongs to, not the child's
    // own, which is still reachable through out.collider.
    out.transform = c->link.attachedBody ? c->link.attachedBody->GetTransform() : c->GetTransform();
    out.textureCoord = hit->textureCoord;
    out.triangleIndex = hit->triangleIndex;
    return out;
}

void PhysicsModule::SettingsChanged(Rigidbody& rb) {
    // Nothing is lost for a body that is not in the world yet, since BuildBody reads the same
    // fields when it makes it.
    if (!rb.IsInWorld()) return;
    world3D.SetMass(rb.link.bodyId, rb.mass);
    world3D.SetDrag(rb.link.bodyId, rb.drag, rb.angularDrag);
    world3D.SetUseGravity(rb.link.bodyId, rb.useGravity);
    world3D.SetFreezeRotation(rb.link.bodyId, rb.GetFreezeRotation());
}

bool PhysicsModule::Geometry(const Collider& c, const Rigidbody* body, physics::ColliderDef3D& def, Vector3& position,
                             Quaternion& rotation) const {
    const Transform& t = *c.GetTransform();
    if (body) {
        const Transform& bodyTransform = *body->GetTransform();
        const Pose relative = ComposeUpTo(t, &bodyTransform);
        const Vector3 bodyScale = LossyScale(bodyTransform);
        if (!c.BuildShape(def, bodyScale * relative.scale)) return false;
        // BuildShape leaves the shape's placement in the collider's own frame, already scaled;
        // here it is turned and moved into the body's. With body scale 2, an unrotated child at
        // (1, 0, 0) and a scaled offset of (0, 1, 0), the result is (2, 1, 0).
        def.localPosition = bodyScale * relative.position + relative.rotation * def.localPosition;
        def.localRotation = glm::normalize(relative.rotation * def.localRotation);
    } else {
        const Pose pose = WorldPose(t);
        if (!c.BuildShape(def, pose.scale)) return false;
        position = pose.position;
        rotation = pose.rotation;
    }
    ClampSizes(def);
    def.isTrigger = c.isTrigger;
    def.layer = c.GetLayer();
    def.user = physics::UserOf(&c);
    return true;
}

void PhysicsModule::Update(Collider& c) {
    if (!c.IsInWorld()) return;  // pending ones are built from what they are then
    if (OwnerBody(c) != c.link.attachedBody) {
        // Re-parented under another body (or away from one).
        Remake(c);
        return;
    }
    physics::ColliderDef3D def;
    Vector3 position(0.0f);
    Quaternion rotation = IdentityRotation();
    if (!Geometry(c, c.link.attachedBody, def, position, rotation)) {
        // The collider has no usable shape at present, so the old one must not stay behind in the
        // world.
        RemoveFromWorld(c);
        return;
    }
    if (c.link.staticBody.IsValid()) {
        if (position != c.builtPosition) world3D.SetPosition(c.link.staticBody, position);
        if (rotation != c.builtRotation) world3D.SetRotation(c.link.staticBody, rotation);
        c.builtPosition = position;
        c.builtRotation = rotation;
    }
    if (!SameGeometry(def, c.built) && world3D.SetColliderGeometry(c.link.colliderId, def)) {
        // Keeps the old layer on record so that the check below still sees a change. If the object
        // was rescaled and went from layer 0 to 3 in one sync, storing 3 here would skip
        // SetColliderLayer. When the world refuses the geometry, built stays as it was and the
        // next Update tries again.
        def.layer = c.built.layer;
        c.built = def;
    }
    const int layer = c.GetLayer();
    if (layer != c.built.layer && layer >= 0 && layer < physics::kLayerCount) {
        world3D.SetColliderLayer(c.link.colliderId, layer);
        c.built.layer = layer;
    }
}

void PhysicsModule::PushPose(Rigidbody& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    const physics::BodyId id = rb.link.bodyId;
    if (pose.position != rb.syncedPosition) world3D.SetPosition(id, pose.position);
    if (pose.rotation != rb.syncedRotation) world3D.SetRotation(id, pose.rotation);
    rb.syncedPosition = pose.position;
    rb.syncedRotation = pose.rotation;
    // These are the world's own values, which WriteBack3D tests for exact equality, so they are
    // read back after the writes above.
    rb.bodyPosition = world3D.GetPosition(id);
    rb.bodyRotation = world3D.GetRotation(id);
}

void PhysicsModule::BuildBody(Rigidbody& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    physics::BodyDef3D def;
    def.type = rb.isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    def.position = pose.position;
    def.rotation = pose.rotation;
    def.linearVelocity = rb.velocity;
    def.angularVelocity = rb.angularVelocity;
    def.mass = rb.mass;
    def.linearDrag = rb.drag;
    def.angularDrag = rb.angularDrag;
    def.freezeRotation = rb.GetFreezeRotation();
    def.useGravity = rb.useGravity;
    def.user = physics::UserOf(&rb);
    rb.link.bodyId = world3D.CreateBody(def);
    if (!rb.link.bodyId.IsValid()) return;
    rb.syncedPosition = pose.position;
    rb.syncedRotation = pose.rotation;
    rb.bodyPosition = world3D.GetPosition(rb.link.bodyId);
    rb.bodyRotation = world3D.GetRotation(rb.link.bodyId);
    // Comes last because colliders can move over only once the body has a valid id.
    Adopt(rb);
}

void PhysicsModule::BuildPendingColliders3D() {
    ForgetOwnerLookups();
    staticEntries.clear();
    staticOwners.clear();
    for (Collider* c : roster3D.pendingColliders) {
        if (!c) continue;
        c->link.pendingIndex = -1;
        Rigidbody* owner = OwnerBody(*c);
        physics::ColliderDef3D def;
        Vector3 position(0.0f);
        Quaternion rotation = IdentityRotation();
        if (!Geometry(*c, owner, def, position, rotation)) continue;
        if (owner) {
            // Dropped from the queue without becoming static, since it does belong to a body.
            if (!owner->IsInWorld()) continue;
            c->link.colliderId = world3D.AddCollider(owner->link.bodyId, def);
            if (!c->link.colliderId.IsValid()) continue;
            c->link.attachedBody = owner;
            owner->link.colliders.push_back(c);
            c->built = std::move(def);
            continue;
        }
        physics::StaticColliderDef3D entry;
        entry.position = position;
        entry.rotation = rotation;
        // Copied, not moved, because def is still needed for bodyUser and for the collider's own
        // record below.
        entry.collider = def;
        entry.bodyUser = def.user;
        staticEntries.push_back(std::move(entry));
        staticOwners.push_back(c);
        c->built = std::move(def);
        c->builtPosition = position;
        c->builtRotation = rotation;
    }
    roster3D.pendingColliders.clear();
    if (staticEntries.empty()) return;
    // The ids are matched to colliders by index, so staticEntries and staticOwners must be filled
    // in step and keep their order until the loop is done.
    const std::vector<physics::StaticColliderIds> ids = world3D.AddStaticBatch(staticEntries);
    for (size_t i = 0; i < ids.size(); ++i) {
        staticOwners[i]->link.staticBody = ids[i].body;
        staticOwners[i]->link.colliderId = ids[i].collider;
    }
    staticEntries.clear();
    staticOwners.clear();
    // A level's load leaves room for thousands of statics (about 0.2 KB
    // each); what play adds at a time fits in far less.
    constexpr std::size_t kScratchKept = 256;
    // Clearing keeps the capacity, so swapping with an empty vector is what gives the memory back.
    // After a load of 5000 statics about 1 MB is released and room for 256 stays; a later sync
    // that adds 10 neither frees nor allocates scratch space.
    if (staticEntries.capacity() > kScratchKept) {
        std::vector<physics::StaticColliderDef3D>().swap(staticEntries);
        std::vector<Collider*>().swap(staticOwners);
        staticEntries.reserve(kScratchKept);
        staticOwners.reserve(kScratchKept);
    }
}

void PhysicsModule::WriteBack3D() {
    for (Rigidbody* rb : roster3D.bodies) {
        if (!rb->IsInWorld()) continue;
        const Vector3 position = world3D.GetPosition(rb->link.bodyId);
        const Quaternion rotation = world3D.GetRotation(rb->link.bodyId);
        // Resting bodies end here, so their transforms are not written and cause no change
        // notices.
        if (position == rb->bodyPosition && rotation == rb->bodyRotation) continue;
        rb->bodyPosition = position;
        rb->bodyRotation = rotation;
        Transform* t = rb->GetTransform();
        t->SetPositionAndRotation(position, rotation);
        // What the transform holds now, so that this write is not taken for
        // a move by game code.
        const Pose pose = WorldPose(*t);
        rb->syncedPosition = pose.position;
        rb->syncedRotation = pose.rotation;
    }
}

// Trigger picks the pair of callbacks and begin picks which of the two: false and true call
// OnCollisionEnter.
void PhysicsModule::Tell(Component& target, Collider& other, bool trigger, bool begin) {
    if (trigger) {
        if (begin)
            target.OnTriggerEnter(other);
        else
            target.OnTriggerExit(other);
    } else {
        if (begin)
            target.OnCollisionEnter(other);
        else
            target.OnCollisionExit(other);
    }
}

}  // namespace engine
