#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include "engine/Assert.h"
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

PhysicsModule* current = nullptr;

// Shapes scaled to nothing stay valid for the world at this size.
constexpr float kMinSize = 1e-4f;
// Ray casts "without" a limit stop here.
constexpr float kRayLimit = 1e5f;

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation = IdentityRotation();
    Vector3 scale{1.0f};
};

// The pose of `t` in the space of its ancestor `stop` (the world when null),
// composed from local values. Relative poses computed this way do not drift
// when the ancestor moves.
Pose ComposeUpTo(const Transform& t, const Transform* stop) {
    if (&t == stop) return Pose{};
    Pose p{t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale()};
    for (const Transform* a = t.GetParent(); a && a != stop; a = a->GetParent()) {
        const Quaternion r = a->GetLocalRotation();
        const Vector3 s = a->GetLocalScale();
        p.position = a->GetLocalPosition() + r * (s * p.position);
        p.rotation = r * p.rotation;
        p.scale = s * p.scale;
    }
    p.rotation = glm::normalize(p.rotation);
    return p;
}

Pose WorldPose(const Transform& t) { return ComposeUpTo(t, nullptr); }

Vector3 LossyScale(const Transform& t) {
    Vector3 s = t.GetLocalScale();
    for (const Transform* a = t.GetParent(); a; a = a->GetParent()) s *= a->GetLocalScale();
    return s;
}

// Radians, counter-clockwise about +Z.
float AngleAboutZ(const Quaternion& q) {
    const Vector3 right = q * kRight;
    return std::atan2(right.y, right.x);
}

Vector2 Rotated(Vector2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

constexpr float kDegrees = 57.29577951308232f;

void ClampSizes(physics::ColliderDef3D& def) {
    def.halfExtents = glm::max(def.halfExtents, Vector3(kMinSize));
    def.radius = std::max(def.radius, kMinSize);
}

bool SameGeometry(const physics::ColliderDef3D& a, const physics::ColliderDef3D& b) {
    return a.shape == b.shape && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.mesh == b.mesh && a.localPosition == b.localPosition && a.localRotation == b.localRotation;
}

bool SameGeometry(const physics::ColliderDef2D& a, const physics::ColliderDef2D& b) {
    return a.shape == b.shape && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.localPosition == b.localPosition && a.localAngle == b.localAngle;
}

template <class T>
uint64_t UserOf(T* component) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(component));
}

template <class T>
T* FromUser(uint64_t user) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(user));
}

}  // namespace

// ---- bookkeeping ----

template <class T>
void PhysicsModule::RemoveFromRegistry(std::vector<T*>& list, T& item) {
    const auto index = static_cast<size_t>(item.registryIndex);
    VERDANT_ASSERT(index < list.size() && list[index] == &item, "removing a component that is not in its registry");
    list[index] = list.back();
    list[index]->registryIndex = static_cast<int32_t>(index);
    list.pop_back();
    item.registryIndex = -1;
}

template <class T>
void PhysicsModule::AddToRegistry(std::vector<T*>& list, T& item) {
    item.registryIndex = static_cast<int32_t>(list.size());
    list.push_back(&item);
}

template <class T>
void PhysicsModule::AddPending(std::vector<T*>& list, T& item) {
    if (item.pendingIndex >= 0) return;
    item.pendingIndex = static_cast<int32_t>(list.size());
    list.push_back(&item);
}

template <class T>
void PhysicsModule::DropPending(std::vector<T*>& list, T& item) {
    if (item.pendingIndex < 0) return;
    list[static_cast<size_t>(item.pendingIndex)] = nullptr;
    item.pendingIndex = -1;
}

template <class T>
void PhysicsModule::DropDirty(std::vector<T*>& list, T& item) {
    if (!item.dirtyQueued) return;
    list.erase(std::find(list.begin(), list.end(), &item));
    item.dirtyQueued = false;
}

template <class B>
B* PhysicsModule::RegisteredOn(const GameObject& go) const {
    for (auto& component : go.Components())
        if (auto* body = dynamic_cast<B*>(component.get()); body && body->module == this) return body;
    return nullptr;
}

// ---- lifetime ----

PhysicsModule::PhysicsModule(Engine& owner) : engine(owner), previous(current) {
    colliders.reserve(256);
    pendingColliders.reserve(256);
    receivers.reserve(64);
    engine.AddModule(this);
    current = this;
}

PhysicsModule::~PhysicsModule() {
    // The components outlive the worlds: leave them as if never registered.
    for (Collider* c : colliders) {
        c->GetTransform()->Unwatch();
        c->module = nullptr;
        c->colliderId = {};
        c->staticBody = {};
        c->attachedBody = nullptr;
        c->registryIndex = c->pendingIndex = -1;
        c->dirtyQueued = false;
    }
    for (Rigidbody* rb : bodies) {
        rb->GetTransform()->Unwatch();
        rb->module = nullptr;
        rb->bodyId = {};
        rb->registryIndex = rb->pendingIndex = -1;
        rb->colliders.clear();
    }
    for (Collider2D* c : colliders2D) {
        c->GetTransform()->Unwatch();
        c->module = nullptr;
        c->colliderId = {};
        c->staticBody = {};
        c->attachedBody = nullptr;
        c->registryIndex = c->pendingIndex = -1;
        c->dirtyQueued = false;
    }
    for (Rigidbody2D* rb : bodies2D) {
        rb->GetTransform()->Unwatch();
        rb->module = nullptr;
        rb->bodyId = {};
        rb->registryIndex = rb->pendingIndex = -1;
        rb->colliders.clear();
    }
    engine.RemoveModule(this);
    if (current == this) current = previous;
}

PhysicsModule& PhysicsModule::Current() {
    VERDANT_ASSERT(current, "no PhysicsModule is running: construct one with the engine");
    return *current;
}

PhysicsModule* PhysicsModule::CurrentOrNull() { return current; }

// ---- the step ----

void PhysicsModule::FixedStep(float fixedDeltaTime) {
    VERDANT_ASSERT(!delivering, "a physics step from inside a physics report");
    SyncTransforms();
    const std::span<const physics::ContactReport> reports3D = world3D.Step(fixedDeltaTime);
    // Without a 2D body nothing in 2D can touch.
    const std::span<const physics::ContactReport> reports2D =
        bodies2D.empty() ? std::span<const physics::ContactReport>() : world2D.Step(fixedDeltaTime);
    WriteBack();
    WriteBack2D();
    delivering = true;
    Deliver(reports3D);
    Deliver2D(reports2D);
    delivering = false;
}

void PhysicsModule::SyncTransforms() {
    ProcessChangedTransforms();
    ProcessDirty();
    for (Rigidbody* rb : pendingBodies) {
        if (!rb) continue;
        rb->pendingIndex = -1;
        BuildBody(*rb);
    }
    pendingBodies.clear();
    BuildPendingColliders();
    for (Rigidbody2D* rb : pendingBodies2D) {
        if (!rb) continue;
        rb->pendingIndex = -1;
        BuildBody(*rb);
    }
    pendingBodies2D.clear();
    for (Collider2D* c : pendingColliders2D) {
        if (!c) continue;
        c->pendingIndex = -1;
        Build(*c);
    }
    pendingColliders2D.clear();
}

void PhysicsModule::ProcessChangedTransforms() {
    if (changes.Empty()) return;
    ownerLookupParent = nullptr;
    for (Transform* t : changes.Pending()) {
        for (auto& component : t->GetGameObject()->Components()) {
            Component* x = component.get();
            if (auto* rb = dynamic_cast<Rigidbody*>(x)) {
                if (rb->module == this && rb->IsInWorld()) PushPose(*rb);
            } else if (auto* c = dynamic_cast<Collider*>(x)) {
                if (c->module == this) Update(*c);
            } else if (auto* rb2 = dynamic_cast<Rigidbody2D*>(x)) {
                if (rb2->module == this && rb2->IsInWorld()) PushPose(*rb2);
            } else if (auto* c2 = dynamic_cast<Collider2D*>(x)) {
                if (c2->module == this) Update(*c2);
            }
        }
    }
    changes.Clear();
}

void PhysicsModule::ProcessDirty() {
    ownerLookupParent = nullptr;
    for (Collider* c : dirtyColliders) {
        c->dirtyQueued = false;
        Update(*c);
    }
    dirtyColliders.clear();
    for (Collider2D* c : dirtyColliders2D) {
        c->dirtyQueued = false;
        Update(*c);
    }
    dirtyColliders2D.clear();
}

std::optional<RaycastHit> PhysicsModule::RayCast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
    SyncTransforms();
    if (std::isnan(maxDistance)) return std::nullopt;
    const std::optional<physics::RayHit3D> hit =
        world3D.RayCast(origin, direction, std::min(maxDistance, kRayLimit), layerMask, hitTriggers);
    if (!hit) return std::nullopt;
    Collider* c = Named(hit->collider, hit->colliderUser);
    if (!c) return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.collider = c;
    out.rigidbody = c->attachedBody;
    out.transform = c->attachedBody ? c->attachedBody->GetTransform() : c->GetTransform();
    out.textureCoord = hit->textureCoord;
    out.triangleIndex = hit->triangleIndex;
    return out;
}

// ---- 3D registration ----

void PhysicsModule::Register(Collider& c) {
    VERDANT_ASSERT(!c.module, "collider registered twice");
    c.module = this;
    AddToRegistry(colliders, c);
    c.GetTransform()->Watch(changes);
    AddPending(pendingColliders, c);
}

void PhysicsModule::Unregister(Collider& c) {
    RemoveFromWorld(c);
    DropPending(pendingColliders, c);
    RemoveFromRegistry(colliders, c);
    c.GetTransform()->Unwatch();
    c.module = nullptr;
}

void PhysicsModule::Register(Rigidbody& rb) {
    VERDANT_ASSERT(!rb.module, "rigidbody registered twice");
    rb.module = this;
    AddToRegistry(bodies, rb);
    rb.GetTransform()->Watch(changes);
    AddPending(pendingBodies, rb);
}

void PhysicsModule::Unregister(Rigidbody& rb) {
    RemoveFromWorld(rb);
    DropPending(pendingBodies, rb);
    RemoveFromRegistry(bodies, rb);
    rb.GetTransform()->Unwatch();
    rb.module = nullptr;
}

void PhysicsModule::QueuePending(Collider& c) { AddPending(pendingColliders, c); }
void PhysicsModule::QueuePending(Rigidbody& rb) { AddPending(pendingBodies, rb); }

void PhysicsModule::ShapeChanged(Collider& c) {
    if (!c.IsInWorld()) {
        QueuePending(c);
        return;
    }
    if (c.dirtyQueued) return;
    c.dirtyQueued = true;
    dirtyColliders.push_back(&c);
}

void PhysicsModule::Remake(Collider& c) {
    RemoveFromWorld(c);
    QueuePending(c);
}

void PhysicsModule::SettingsChanged(Rigidbody& rb) {
    if (!rb.IsInWorld()) return;
    world3D.SetMass(rb.bodyId, rb.mass);
    world3D.SetDrag(rb.bodyId, rb.drag, rb.angularDrag);
    world3D.SetUseGravity(rb.bodyId, rb.useGravity);
    world3D.SetFreezeRotation(rb.bodyId, rb.GetFreezeRotation());
}

void PhysicsModule::Remake(Rigidbody& rb) {
    RemoveFromWorld(rb);
    QueuePending(rb);
}

void PhysicsModule::RemoveFromWorld(Collider& c) {
    DropDirty(dirtyColliders, c);
    if (c.colliderId.IsNull()) return;
    if (!c.staticBody.IsNull()) world3D.DestroyBody(c.staticBody);
    else world3D.RemoveCollider(c.colliderId);
    if (Rigidbody* body = c.attachedBody) body->colliders.erase(std::find(body->colliders.begin(), body->colliders.end(), &c));
    c.colliderId = {};
    c.staticBody = {};
    c.attachedBody = nullptr;
}

void PhysicsModule::RemoveFromWorld(Rigidbody& rb) {
    if (rb.bodyId.IsNull()) return;
    rb.velocity = world3D.GetLinearVelocity(rb.bodyId);
    rb.angularVelocity = world3D.GetAngularVelocity(rb.bodyId);
    // Its colliders go with it; they find their place again at the next sync.
    world3D.DestroyBody(rb.bodyId);
    rb.bodyId = {};
    for (Collider* c : rb.colliders) {
        DropDirty(dirtyColliders, *c);
        c->colliderId = {};
        c->attachedBody = nullptr;
        QueuePending(*c);
    }
    rb.colliders.clear();
}

// ---- 3D sync ----

Rigidbody* PhysicsModule::OwnerBody(const Collider& c) {
    if (bodies.empty()) return nullptr;
    if (Rigidbody* own = RegisteredOn<Rigidbody>(*c.GetGameObject())) return own;
    const Transform* parent = c.GetTransform()->GetParent();
    if (!parent) return nullptr;
    // Siblings come in runs (a level's points under one parent).
    if (parent == ownerLookupParent) return ownerLookupBody;
    Rigidbody* found = nullptr;
    for (const Transform* t = parent; t && !found; t = t->GetParent())
        found = RegisteredOn<Rigidbody>(*t->GetGameObject());
    ownerLookupParent = parent;
    ownerLookupBody = found;
    return found;
}

bool PhysicsModule::Geometry(const Collider& c, const Rigidbody* body, physics::ColliderDef3D& def, Vector3& position,
                             Quaternion& rotation) const {
    const Transform& t = *c.GetTransform();
    if (body) {
        const Transform& bodyTransform = *body->GetTransform();
        const Pose relative = ComposeUpTo(t, &bodyTransform);
        const Vector3 bodyScale = LossyScale(bodyTransform);
        if (!c.BuildShape(def, bodyScale * relative.scale)) return false;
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
    def.user = UserOf(&c);
    return true;
}

void PhysicsModule::Update(Collider& c) {
    if (!c.IsInWorld()) return;  // pending ones are built from what they are then
    if (OwnerBody(c) != c.attachedBody) {
        // Re-parented under another body (or away from one).
        Remake(c);
        return;
    }
    physics::ColliderDef3D def;
    Vector3 position(0.0f);
    Quaternion rotation = IdentityRotation();
    if (!Geometry(c, c.attachedBody, def, position, rotation)) {
        RemoveFromWorld(c);
        return;
    }
    if (!c.staticBody.IsNull()) {
        if (position != c.builtPosition) world3D.SetPosition(c.staticBody, position);
        if (rotation != c.builtRotation) world3D.SetRotation(c.staticBody, rotation);
        c.builtPosition = position;
        c.builtRotation = rotation;
    }
    if (!SameGeometry(def, c.built) && world3D.SetColliderGeometry(c.colliderId, def)) {
        def.layer = c.built.layer;
        c.built = def;
    }
    const int layer = c.GetLayer();
    if (layer != c.built.layer && layer >= 0 && layer < physics::kLayerCount) {
        world3D.SetColliderLayer(c.colliderId, layer);
        c.built.layer = layer;
    }
}

void PhysicsModule::PushPose(Rigidbody& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    if (pose.position != rb.syncedPosition) world3D.SetPosition(rb.bodyId, pose.position);
    if (pose.rotation != rb.syncedRotation) world3D.SetRotation(rb.bodyId, pose.rotation);
    rb.syncedPosition = pose.position;
    rb.syncedRotation = pose.rotation;
    rb.bodyPosition = world3D.GetPosition(rb.bodyId);
    rb.bodyRotation = world3D.GetRotation(rb.bodyId);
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
    def.user = UserOf(&rb);
    rb.bodyId = world3D.CreateBody(def);
    if (rb.bodyId.IsNull()) return;
    rb.syncedPosition = pose.position;
    rb.syncedRotation = pose.rotation;
    rb.bodyPosition = world3D.GetPosition(rb.bodyId);
    rb.bodyRotation = world3D.GetRotation(rb.bodyId);
    // Colliders below that were static or on a body further up are its now.
    ownerLookupParent = nullptr;
    for (Collider* c : rb.GetGameObject()->GetComponentsInChildren<Collider>()) {
        if (c->module != this || c->attachedBody == &rb || !c->IsInWorld()) continue;
        if (OwnerBody(*c) == &rb) Remake(*c);
    }
}

void PhysicsModule::BuildPendingColliders() {
    ownerLookupParent = nullptr;
    staticEntries.clear();
    staticOwners.clear();
    for (Collider* c : pendingColliders) {
        if (!c) continue;
        c->pendingIndex = -1;
        Rigidbody* owner = OwnerBody(*c);
        physics::ColliderDef3D def;
        Vector3 position(0.0f);
        Quaternion rotation = IdentityRotation();
        if (!Geometry(*c, owner, def, position, rotation)) continue;
        if (owner) {
            if (!owner->IsInWorld()) continue;
            c->colliderId = world3D.AddCollider(owner->bodyId, def);
            if (c->colliderId.IsNull()) continue;
            c->attachedBody = owner;
            owner->colliders.push_back(c);
            c->built = std::move(def);
            continue;
        }
        physics::StaticColliderDef3D entry;
        entry.position = position;
        entry.rotation = rotation;
        entry.collider = def;
        entry.bodyUser = def.user;
        staticEntries.push_back(std::move(entry));
        staticOwners.push_back(c);
        c->built = std::move(def);
        c->builtPosition = position;
        c->builtRotation = rotation;
    }
    pendingColliders.clear();
    if (staticEntries.empty()) return;
    const std::vector<physics::StaticColliderIds> ids = world3D.AddStaticBatch(staticEntries);
    for (size_t i = 0; i < ids.size(); ++i) {
        staticOwners[i]->staticBody = ids[i].body;
        staticOwners[i]->colliderId = ids[i].collider;
    }
    staticEntries.clear();
    staticOwners.clear();
}

void PhysicsModule::WriteBack() {
    for (Rigidbody* rb : bodies) {
        if (!rb->IsInWorld()) continue;
        const Vector3 position = world3D.GetPosition(rb->bodyId);
        const Quaternion rotation = world3D.GetRotation(rb->bodyId);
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

// ---- 3D reports ----

Collider* PhysicsModule::Named(physics::ColliderId id, uint64_t user) const {
    // A collider leaves the world before its component goes, so a live id
    // means a live component.
    return world3D.IsValid(id) ? FromUser<Collider>(user) : nullptr;
}

void PhysicsModule::Deliver(std::span<const physics::ContactReport> reports) {
    for (const physics::ContactReport& report : reports) {
        Collider* a = Named(report.colliderA, report.colliderUserA);
        Collider* b = Named(report.colliderB, report.colliderUserB);
        if (!a || !b) continue;
        const Ref<Collider> refA(a);
        const Ref<Collider> refB(b);
        DeliverSide(*a, refB, report);
        if (!Named(report.colliderA, report.colliderUserA) || !Named(report.colliderB, report.colliderUserB)) continue;
        DeliverSide(*b, refA, report);
    }
}

void PhysicsModule::DeliverSide(Collider& self, const Ref<Collider>& other, const physics::ContactReport& report) {
    GameObject* go = self.GetGameObject();
    const Rigidbody* body = self.attachedBody;
    GameObject* bodyObject = body ? body->GetGameObject() : nullptr;
    const size_t first = receivers.size();
    for (auto& component : go->Components()) receivers.emplace_back(component.get());
    if (bodyObject && bodyObject != go)
        for (auto& component : bodyObject->Components()) receivers.emplace_back(component.get());
    const size_t last = receivers.size();
    const bool begin = report.phase == physics::ContactPhase::Begin;
    for (size_t i = first; i < last; ++i) {
        Collider* o = other.Get();
        if (!o || !o->IsInWorld()) break;
        Component* target = receivers[i].Get();
        if (!target || !target->IsActiveAndEnabled()) continue;
        if (report.isTrigger) {
            if (begin) target->OnTriggerEnter(*o);
            else target->OnTriggerExit(*o);
        } else {
            if (begin) target->OnCollisionEnter(*o);
            else target->OnCollisionExit(*o);
        }
    }
    receivers.resize(first);
}

// ---- 2D registration ----

void PhysicsModule::Register(Collider2D& c) {
    VERDANT_ASSERT(!c.module, "2D collider registered twice");
    c.module = this;
    AddToRegistry(colliders2D, c);
    c.GetTransform()->Watch(changes);
    AddPending(pendingColliders2D, c);
}

void PhysicsModule::Unregister(Collider2D& c) {
    RemoveFromWorld(c);
    DropPending(pendingColliders2D, c);
    RemoveFromRegistry(colliders2D, c);
    c.GetTransform()->Unwatch();
    c.module = nullptr;
}

void PhysicsModule::Register(Rigidbody2D& rb) {
    VERDANT_ASSERT(!rb.module, "2D rigidbody registered twice");
    rb.module = this;
    AddToRegistry(bodies2D, rb);
    rb.GetTransform()->Watch(changes);
    AddPending(pendingBodies2D, rb);
}

void PhysicsModule::Unregister(Rigidbody2D& rb) {
    RemoveFromWorld(rb);
    DropPending(pendingBodies2D, rb);
    RemoveFromRegistry(bodies2D, rb);
    rb.GetTransform()->Unwatch();
    rb.module = nullptr;
}

void PhysicsModule::QueuePending(Collider2D& c) { AddPending(pendingColliders2D, c); }
void PhysicsModule::QueuePending(Rigidbody2D& rb) { AddPending(pendingBodies2D, rb); }

void PhysicsModule::ShapeChanged(Collider2D& c) {
    if (!c.IsInWorld()) {
        QueuePending(c);
        return;
    }
    if (c.dirtyQueued) return;
    c.dirtyQueued = true;
    dirtyColliders2D.push_back(&c);
}

void PhysicsModule::Remake(Collider2D& c) {
    RemoveFromWorld(c);
    QueuePending(c);
}

void PhysicsModule::Remake(Rigidbody2D& rb) {
    RemoveFromWorld(rb);
    QueuePending(rb);
}

void PhysicsModule::RemoveFromWorld(Collider2D& c) {
    DropDirty(dirtyColliders2D, c);
    if (c.colliderId.IsNull()) return;
    if (!c.staticBody.IsNull()) world2D.DestroyBody(c.staticBody);
    else world2D.RemoveCollider(c.colliderId);
    if (Rigidbody2D* body = c.attachedBody)
        body->colliders.erase(std::find(body->colliders.begin(), body->colliders.end(), &c));
    c.colliderId = {};
    c.staticBody = {};
    c.attachedBody = nullptr;
}

void PhysicsModule::RemoveFromWorld(Rigidbody2D& rb) {
    if (rb.bodyId.IsNull()) return;
    rb.velocity = world2D.GetLinearVelocity(rb.bodyId);
    rb.angularVelocity = world2D.GetAngularVelocity(rb.bodyId) * kDegrees;
    world2D.DestroyBody(rb.bodyId);
    rb.bodyId = {};
    for (Collider2D* c : rb.colliders) {
        DropDirty(dirtyColliders2D, *c);
        c->colliderId = {};
        c->attachedBody = nullptr;
        QueuePending(*c);
    }
    rb.colliders.clear();
}

// ---- 2D sync ----

Rigidbody2D* PhysicsModule::OwnerBody(const Collider2D& c) {
    if (bodies2D.empty()) return nullptr;
    for (const Transform* t = c.GetTransform(); t; t = t->GetParent())
        if (Rigidbody2D* body = RegisteredOn<Rigidbody2D>(*t->GetGameObject())) return body;
    return nullptr;
}

void PhysicsModule::Geometry(const Collider2D& c, const Rigidbody2D* body, physics::ColliderDef2D& def,
                             Vector2& position, float& angle) const {
    const Transform& t = *c.GetTransform();
    if (body) {
        const Transform& bodyTransform = *body->GetTransform();
        const Pose relative = ComposeUpTo(t, &bodyTransform);
        const Vector3 bodyScale = LossyScale(bodyTransform);
        const Vector3 scale = bodyScale * relative.scale;
        c.BuildShape(def, Vector2(scale));
        const float relativeAngle = AngleAboutZ(relative.rotation);
        def.localPosition =
            Vector2(bodyScale * relative.position) + Rotated(c.offset * Vector2(scale), relativeAngle);
        def.localAngle += relativeAngle;
    } else {
        const Pose pose = WorldPose(t);
        c.BuildShape(def, Vector2(pose.scale));
        def.localPosition = c.offset * Vector2(pose.scale);
        position = Vector2(pose.position);
        angle = AngleAboutZ(pose.rotation);
    }
    def.halfExtents = glm::max(def.halfExtents, Vector2(kMinSize));
    def.radius = std::max(def.radius, kMinSize);
    def.isTrigger = c.isTrigger;
    def.layer = c.GetLayer();
    def.user = UserOf(&c);
}

bool PhysicsModule::Build(Collider2D& c) {
    Rigidbody2D* owner = OwnerBody(c);
    physics::ColliderDef2D def;
    Vector2 position(0.0f);
    float angle = 0.0f;
    Geometry(c, owner, def, position, angle);
    if (owner) {
        if (!owner->IsInWorld()) return false;
        c.colliderId = world2D.AddCollider(owner->bodyId, def);
        if (c.colliderId.IsNull()) return false;
        c.attachedBody = owner;
        owner->colliders.push_back(&c);
    } else {
        physics::BodyDef2D bodyDef;
        bodyDef.type = physics::BodyType::Static;
        bodyDef.position = position;
        bodyDef.angle = angle;
        bodyDef.user = def.user;
        c.staticBody = world2D.CreateBody(bodyDef);
        if (!c.staticBody.IsNull()) c.colliderId = world2D.AddCollider(c.staticBody, def);
        if (c.colliderId.IsNull()) {
            world2D.DestroyBody(c.staticBody);
            c.staticBody = {};
            return false;
        }
        c.builtPosition = position;
        c.builtAngle = angle;
    }
    c.built = def;
    return true;
}

void PhysicsModule::Update(Collider2D& c) {
    if (!c.IsInWorld()) return;
    if (OwnerBody(c) != c.attachedBody) {
        Remake(c);
        return;
    }
    physics::ColliderDef2D def;
    Vector2 position(0.0f);
    float angle = 0.0f;
    Geometry(c, c.attachedBody, def, position, angle);
    if (!c.staticBody.IsNull()) {
        if (position != c.builtPosition) world2D.SetPosition(c.staticBody, position);
        if (angle != c.builtAngle) world2D.SetAngle(c.staticBody, angle);
        c.builtPosition = position;
        c.builtAngle = angle;
    }
    if (!SameGeometry(def, c.built)) {
        // Box2D fixtures cannot change shape: a new one.
        const physics::BodyId body = c.staticBody.IsNull() ? c.attachedBody->bodyId : c.staticBody;
        world2D.RemoveCollider(c.colliderId);
        c.colliderId = world2D.AddCollider(body, def);
        if (c.colliderId.IsNull()) {
            // Refused (logged): out of the world until the next change.
            if (!c.staticBody.IsNull()) world2D.DestroyBody(c.staticBody);
            if (Rigidbody2D* owner = c.attachedBody)
                owner->colliders.erase(std::find(owner->colliders.begin(), owner->colliders.end(), &c));
            c.staticBody = {};
            c.attachedBody = nullptr;
            return;
        }
        c.built = def;
        return;
    }
    const int layer = c.GetLayer();
    if (layer != c.built.layer && layer >= 0 && layer < physics::kLayerCount) {
        world2D.SetColliderLayer(c.colliderId, layer);
        c.built.layer = layer;
    }
}

void PhysicsModule::PushPose(Rigidbody2D& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    const Vector2 position(pose.position);
    const float angle = AngleAboutZ(pose.rotation);
    if (position != rb.syncedPosition) world2D.SetPosition(rb.bodyId, position);
    if (angle != rb.syncedAngle) world2D.SetAngle(rb.bodyId, angle);
    rb.syncedPosition = position;
    rb.syncedAngle = angle;
    rb.bodyPosition = world2D.GetPosition(rb.bodyId);
    rb.bodyAngle = world2D.GetAngle(rb.bodyId);
}

void PhysicsModule::BuildBody(Rigidbody2D& rb) {
    const Pose pose = WorldPose(*rb.GetTransform());
    physics::BodyDef2D def;
    def.type = rb.isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    def.position = Vector2(pose.position);
    def.angle = AngleAboutZ(pose.rotation);
    def.linearVelocity = rb.velocity;
    def.angularVelocity = rb.angularVelocity / kDegrees;
    def.linearDrag = rb.drag;
    def.angularDrag = rb.angularDrag;
    def.freezeRotation = rb.freezeRotation;
    def.gravityScale = rb.gravityScale;
    def.user = UserOf(&rb);
    rb.bodyId = world2D.CreateBody(def);
    if (rb.bodyId.IsNull()) return;
    rb.syncedPosition = def.position;
    rb.syncedAngle = def.angle;
    rb.bodyPosition = world2D.GetPosition(rb.bodyId);
    rb.bodyAngle = world2D.GetAngle(rb.bodyId);
    for (Collider2D* c : rb.GetGameObject()->GetComponentsInChildren<Collider2D>()) {
        if (c->module != this || c->attachedBody == &rb || !c->IsInWorld()) continue;
        if (OwnerBody(*c) == &rb) Remake(*c);
    }
}

void PhysicsModule::WriteBack2D() {
    for (Rigidbody2D* rb : bodies2D) {
        if (!rb->IsInWorld()) continue;
        const Vector2 position = world2D.GetPosition(rb->bodyId);
        const float angle = world2D.GetAngle(rb->bodyId);
        if (position == rb->bodyPosition && angle == rb->bodyAngle) continue;
        rb->bodyPosition = position;
        rb->bodyAngle = angle;
        Transform* t = rb->GetTransform();
        const float z = t->GetPosition().z;
        t->SetPositionAndRotation(Vector3(position, z), glm::angleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)));
        const Pose pose = WorldPose(*t);
        rb->syncedPosition = Vector2(pose.position);
        rb->syncedAngle = AngleAboutZ(pose.rotation);
    }
}

// ---- 2D reports ----

Collider2D* PhysicsModule::Named2D(physics::ColliderId id, uint64_t user) const {
    return world2D.IsValid(id) ? FromUser<Collider2D>(user) : nullptr;
}

void PhysicsModule::Deliver2D(std::span<const physics::ContactReport> reports) {
    for (const physics::ContactReport& report : reports) {
        Collider2D* a = Named2D(report.colliderA, report.colliderUserA);
        Collider2D* b = Named2D(report.colliderB, report.colliderUserB);
        if (!a || !b) continue;
        const Ref<Collider2D> refA(a);
        const Ref<Collider2D> refB(b);
        DeliverSide(*a, refB, report);
        if (!Named2D(report.colliderA, report.colliderUserA) || !Named2D(report.colliderB, report.colliderUserB))
            continue;
        DeliverSide(*b, refA, report);
    }
}

void PhysicsModule::DeliverSide(Collider2D& self, const Ref<Collider2D>& other, const physics::ContactReport& report) {
    GameObject* go = self.GetGameObject();
    const Rigidbody2D* body = self.attachedBody;
    GameObject* bodyObject = body ? body->GetGameObject() : nullptr;
    const size_t first = receivers.size();
    for (auto& component : go->Components()) receivers.emplace_back(component.get());
    if (bodyObject && bodyObject != go)
        for (auto& component : bodyObject->Components()) receivers.emplace_back(component.get());
    const size_t last = receivers.size();
    const bool begin = report.phase == physics::ContactPhase::Begin;
    for (size_t i = first; i < last; ++i) {
        Collider2D* o = other.Get();
        if (!o || !o->IsInWorld()) break;
        Component* target = receivers[i].Get();
        if (!target || !target->IsActiveAndEnabled()) continue;
        if (report.isTrigger) {
            if (begin) target->OnTriggerEnter2D(*o);
            else target->OnTriggerExit2D(*o);
        } else {
            if (begin) target->OnCollisionEnter2D(*o);
            else target->OnCollisionExit2D(*o);
        }
    }
    receivers.resize(first);
}

}  // namespace engine
