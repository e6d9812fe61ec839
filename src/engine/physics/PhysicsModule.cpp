// Sections, in order:
//   bookkeeping   registries, pending and dirty lists, the 3D/2D lookups
//   lifetime      construction, detaching, the current module
//   the step      FixedStep, syncing transforms in, dirty components
//   registration  Register/Unregister, pending bodies, rebuilding shapes
//   owners        which body a collider belongs to, adopting colliders
//   reports       delivering contact and trigger reports to components

#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsPoses.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"

// What the two worlds share: registration, the pending and dirty lists, the
// owner lookup and the delivery of reports. The geometry of each world is in
// PhysicsModule3D.cpp and PhysicsModule2D.cpp.

namespace engine {

namespace {

// The module constructed last. Each module remembers the one before it in `previous` and its
// destructor puts that one back.
PhysicsModule* currentPhysics = nullptr;

// Picks the world and roster at compile time. A type that is not one of the two 3D components
// counts as 2D, so a new 3D component type has to be named here.
template <class T>
constexpr bool kIs3D = std::is_same_v<T, Collider> || std::is_same_v<T, Rigidbody>;
template <class T>
constexpr bool kIsCollider = std::is_same_v<T, Collider> || std::is_same_v<T, Collider2D>;

// The item must be in the list, since erasing the end iterator is undefined. The order of the
// others is kept.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::find(list.begin(), list.end(), item));
}

}  // namespace

// ---- bookkeeping ----

template <class T>
void PhysicsModule::AddToRegistry(std::vector<T*>& list, T& item) {
    item.link.registryIndex = static_cast<int32_t>(list.size());
    list.push_back(&item);
}

// Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C] gives
// [C, B], with C's index now 0. The item's own index is reset last, because when it is itself the
// last entry the line for the moved one writes to it.
template <class T>
void PhysicsModule::RemoveFromRegistry(std::vector<T*>& list, T& item) {
    const auto index = static_cast<size_t>(item.link.registryIndex);
    VERDANT_ASSERT(index < list.size() && list[index] == &item, "removing a component that is not in its registry");
    list[index] = list.back();
    list[index]->link.registryIndex = static_cast<int32_t>(index);
    list.pop_back();
    item.link.registryIndex = -1;
}

// An index of 0 or more means already queued, so a component is in the list at most once however
// often it is asked for.
template <class T>
void PhysicsModule::AddPending(std::vector<T*>& list, T& item) {
    if (item.link.pendingIndex >= 0) return;
    item.link.pendingIndex = static_cast<int32_t>(list.size());
    list.push_back(&item);
}

// Leaves a null in the slot instead of closing the gap, so the indices kept by the other queued
// components stay right. Whoever walks a pending list has to skip nulls.
template <class T>
void PhysicsModule::DropPending(std::vector<T*>& list, T& item) {
    if (item.link.pendingIndex < 0) return;
    list[static_cast<size_t>(item.link.pendingIndex)] = nullptr;
    item.link.pendingIndex = -1;
}

// Unlike a pending list, the dirty list holds no nulls: the entry is really erased, by a linear
// search that the flag spares components that are not queued.
template <class T>
void PhysicsModule::DropDirty(std::vector<T*>& list, T& item) {
    if (!item.link.dirtyQueued) return;
    list.erase(std::find(list.begin(), list.end(), &item));
    item.link.dirtyQueued = false;
}

template <class T>
auto& PhysicsModule::RosterOf() {
    if constexpr (kIs3D<T>)
        return roster3D;
    else
        return roster2D;
}

template <class T>
auto& PhysicsModule::WorldOf() {
    if constexpr (kIs3D<T>)
        return world3D;
    else
        return world2D;
}

template <class T>
const auto& PhysicsModule::WorldOf() const {
    if constexpr (kIs3D<T>)
        return world3D;
    else
        return world2D;
}

// The first body of type B on the object that is registered with this module, or null. The role is
// compared before the cast, which is what makes the static_cast valid.
template <class B>
B* PhysicsModule::RegisteredOn(const GameObject& go) const {
    constexpr Component::Role role = kIs3D<B> ? Component::Role::Rigidbody : Component::Role::Rigidbody2D;
    for (auto& component : go.Components()) {
        if (component->GetRole() != role) continue;
        if (auto* body = static_cast<B*>(component.get()); body->link.module == this) return body;
    }
    return nullptr;
}

// ---- lifetime ----

PhysicsModule::PhysicsModule(Engine& owner) : engine(owner), previous(currentPhysics) {
    // Room to start with, not limits: the lists grow past these sizes.
    roster3D.colliders.reserve(256);
    roster3D.pendingColliders.reserve(256);
    receivers.reserve(64);
    engine.AddModule(this);
    currentPhysics = this;
}

// Resets the links directly instead of calling Unregister, which would change the rosters while
// they are being walked.
template <class C, class B>
void PhysicsModule::Detach(Roster<C, B>& roster) {
    // The components outlive the worlds: leave them as if never registered.
    for (C* c : roster.colliders) {
        c->GetTransform()->Unwatch();
        c->link = {};
    }
    for (B* rb : roster.bodies) {
        rb->GetTransform()->Unwatch();
        rb->link = {};
    }
}

PhysicsModule::~PhysicsModule() {
    // Runs while the members are still alive, as the transforms watch into `changes`, which goes
    // with the module.
    Detach(roster3D);
    Detach(roster2D);
    engine.RemoveModule(this);
    // A module that is no longer the current one leaves the newer one in place.
    if (currentPhysics == this) currentPhysics = previous;
}

PhysicsModule& PhysicsModule::Current() {
    VERDANT_ASSERT(currentPhysics, "no PhysicsModule is running: construct one with the engine");
    return *currentPhysics;
}

// Null when no module is running, for callers that can do without one; Current asserts instead.
PhysicsModule* PhysicsModule::CurrentOrNull() { return currentPhysics; }

// ---- the step ----

void PhysicsModule::FixedStep(float fixedDeltaTime) {
    // A nested step would change the worlds while the outer one is still walking its reports.
    VERDANT_ASSERT(!delivering, "a physics step from inside a physics report");
    SyncTransforms();
    const std::span<const physics::ContactReport> reports3D = world3D.Step(fixedDeltaTime);
    // Without a 2D body nothing in 2D can touch.
    const std::span<const physics::ContactReport> reports2D =
        roster2D.bodies.empty() ? std::span<const physics::ContactReport>() : world2D.Step(fixedDeltaTime);
    // Both write-backs come before the first report, so callbacks of either world run after the
    // results of both.
    WriteBack3D();
    WriteBack2D();
    delivering = true;
    Deliver<Collider>(reports3D);
    Deliver<Collider2D>(reports2D);
    delivering = false;
}

// Brings the worlds up to date with the components. What is already there is updated first, then
// pending bodies are made, and each world's pending colliders come after its bodies, so that a
// collider's owner exists when the collider is built.
void PhysicsModule::SyncTransforms() {
    ProcessChangedTransforms();
    ProcessDirty();
    for (Rigidbody* rb : roster3D.pendingBodies) {
        if (!rb) continue;
        // The list is cleared below; an index left over from it would make AddPending turn the
        // body away the next time.
        rb->link.pendingIndex = -1;
        BuildBody(*rb);
    }
    roster3D.pendingBodies.clear();
    BuildPendingColliders3D();
    for (Rigidbody2D* rb : roster2D.pendingBodies) {
        if (!rb) continue;
        rb->link.pendingIndex = -1;
        BuildBody(*rb);
    }
    roster2D.pendingBodies.clear();
    BuildPendingColliders2D();
}

// Clearing the key is enough: OwnerBody reads `lookupBody` only when a non-null parent matches
// `lookupParent`.
void PhysicsModule::ForgetOwnerLookups() {
    roster3D.lookupParent = nullptr;
    roster2D.lookupParent = nullptr;
}

void PhysicsModule::ProcessChangedTransforms() {
    if (changes.Empty()) return;
    // The remembered owners may date from before these changes, and the updates below must not use
    // them.
    ForgetOwnerLookups();
    for (Transform* t : changes.Pending()) {
        for (auto& component : t->GetGameObject()->Components()) {
            Component* x = component.get();
            switch (x->GetRole()) {
                case Component::Role::Rigidbody:
                    // One object can hold components of another module or unregistered ones, hence
                    // the link check. A body not yet in the world has no pose to push; the pending
                    // pass makes it.
                    if (auto* rb = static_cast<Rigidbody*>(x); rb->link.module == this && rb->IsInWorld())
                        PushPose(*rb);
                    break;
                case Component::Role::Collider:
                    if (auto* c = static_cast<Collider*>(x); c->link.module == this) Update(*c);
                    break;
                case Component::Role::Rigidbody2D:
                    if (auto* rb2 = static_cast<Rigidbody2D*>(x); rb2->link.module == this && rb2->IsInWorld())
                        PushPose(*rb2);
                    break;
                case Component::Role::Collider2D:
                    if (auto* c2 = static_cast<Collider2D*>(x); c2->link.module == this) Update(*c2);
                    break;
                default:
                    break;
            }
        }
    }
    changes.Clear();
}

void PhysicsModule::ProcessDirty() {
    // Needed here as well, since ProcessChangedTransforms returns before its own call when no
    // transform has changed.
    ForgetOwnerLookups();
    for (Collider* c : roster3D.dirtyColliders) {
        // Cleared before the update: if the collider is then taken out of the world, DropDirty
        // sees it as not queued and does not erase from the list being walked.
        c->link.dirtyQueued = false;
        Update(*c);
    }
    roster3D.dirtyColliders.clear();
    for (Collider2D* c : roster2D.dirtyColliders) {
        c->link.dirtyQueued = false;
        Update(*c);
    }
    roster2D.dirtyColliders.clear();
}

// ---- registration ----

template <class T>
void PhysicsModule::Register(T& component) {
    VERDANT_ASSERT(!component.link.module, "a physics component registered twice");
    // Registering makes nothing in the world. The component is listed, watched and queued, and the
    // next SyncTransforms builds it.
    component.link.module = this;
    auto& roster = RosterOf<T>();
    if constexpr (kIsCollider<T>)
        AddToRegistry(roster.colliders, component);
    else
        AddToRegistry(roster.bodies, component);
    component.GetTransform()->Watch(changes);
    QueuePending(component);
}

template <class T>
void PhysicsModule::Unregister(T& component) {
    // Comes first because it needs the ids in the link. For a body it also queues the body's
    // colliders again, so they outlive it and look for a new owner.
    RemoveFromWorld(component);
    auto& roster = RosterOf<T>();
    if constexpr (kIsCollider<T>) {
        DropPending(roster.pendingColliders, component);
        RemoveFromRegistry(roster.colliders, component);
    } else {
        DropPending(roster.pendingBodies, component);
        RemoveFromRegistry(roster.bodies, component);
    }
    component.GetTransform()->Unwatch();
    component.link.module = nullptr;
}

template <class T>
void PhysicsModule::QueuePending(T& component) {
    if constexpr (kIsCollider<T>)
        AddPending(RosterOf<T>().pendingColliders, component);
    else
        AddPending(RosterOf<T>().pendingBodies, component);
}

// For changes that cannot be applied in place. The component is out of the world until the next
// SyncTransforms builds it again.
template <class T>
void PhysicsModule::Remake(T& component) {
    RemoveFromWorld(component);
    QueuePending(component);
}

// A collider in the world is queued for an update, one outside it for building. Several changes
// between two syncs cost one update, as the flag keeps the collider from being queued twice.
template <class C>
void PhysicsModule::ShapeChanged(C& c) {
    if (!c.IsInWorld()) {
        QueuePending(c);
        return;
    }
    if (c.link.dirtyQueued) return;
    c.link.dirtyQueued = true;
    RosterOf<C>().dirtyColliders.push_back(&c);
}

template <class T>
void PhysicsModule::RemoveFromWorld(T& component) {
    auto& roster = RosterOf<T>();
    auto& world = WorldOf<T>();
    auto& link = component.link;
    if constexpr (kIsCollider<T>) {
        // Before the id check, so that a dirty entry goes even when there is nothing in the world
        // to remove.
        DropDirty(roster.dirtyColliders, component);
        if (!link.colliderId.IsValid()) return;
        // A static collider has a body of its own, and destroying that takes the collider along.
        // Otherwise the body belongs to a rigidbody and must stay, so only the collider is
        // removed.
        if (link.staticBody.IsValid())
            world.DestroyBody(link.staticBody);
        else
            world.RemoveCollider(link.colliderId);
        if (auto* body = link.attachedBody) Erase(body->link.colliders, &component);
        link.colliderId = {};
        link.staticBody = {};
        link.attachedBody = nullptr;
    } else {
        if (!link.bodyId.IsValid()) return;
        // Kept for the body when it is made again.
        component.velocity = component.GetVelocity();
        // Both velocities have to be read before DestroyBody, while the id still names a live
        // body.
        component.angularVelocity = component.GetAngularVelocity();
        // Its colliders go with it; they find their place again at the next sync.
        world.DestroyBody(link.bodyId);
        link.bodyId = {};
        for (auto* c : link.colliders) {
            DropDirty(roster.dirtyColliders, *c);
            // Only the link is reset, without RemoveCollider: the world dropped these colliders
            // together with the body.
            c->link.colliderId = {};
            c->link.attachedBody = nullptr;
            QueuePending(*c);
        }
        link.colliders.clear();
    }
}

// ---- owners ----

template <class C>
PhysicsModule::BodyOf<C>* PhysicsModule::OwnerBody(const C& c) {
    using B = BodyOf<C>;
    // Looks on the collider's own object first, then up the parents to the nearest registered
    // body. Null means there is none.
    auto& roster = RosterOf<C>();
    if (roster.bodies.empty()) return nullptr;
    if (B* own = RegisteredOn<B>(*c.GetGameObject())) return own;
    const Transform* parent = c.GetTransform()->GetParent();
    if (!parent) return nullptr;
    // Colliders under one parent share the answer, a null one included. A hundred siblings without
    // bodies of their own, asked in a row, walk up the hierarchy once and reuse the result 99
    // times.
    if (parent == roster.lookupParent) return roster.lookupBody;
    B* found = nullptr;
    for (const Transform* t = parent; t && !found; t = t->GetParent()) found = RegisteredOn<B>(*t->GetGameObject());
    roster.lookupParent = parent;
    roster.lookupBody = found;
    return found;
}

// Gives a newly arrived body the colliders at and below its object that now belong to it. Those
// outside the world are left alone, since they look for their owner when they are built. A
// collider with a nearer body in between keeps that one, as OwnerBody then does not return `rb`.
template <class B>
void PhysicsModule::Adopt(B& rb) {
    using C = std::remove_pointer_t<typename decltype(B::link.colliders)::value_type>;
    ForgetOwnerLookups();
    for (C* c : rb.GetGameObject()->template GetComponentsInChildren<C>()) {
        if (c->link.module != this || c->link.attachedBody == &rb || !c->IsInWorld()) continue;
        if (OwnerBody(*c) == &rb) Remake(*c);
    }
}

// ---- reports ----

template <class C>
C* PhysicsModule::Named(physics::ColliderId id, uint64_t user) const {
    // A collider leaves the world before its component goes, so a live id
    // means a live component.
    return WorldOf<C>().IsValid(id) ? physics::FromUser<C>(user) : nullptr;
}

template <class C>
void PhysicsModule::Deliver(std::span<const physics::ContactReport> reports) {
    for (const physics::ContactReport& report : reports) {
        // Looked up for each report, because a callback of an earlier one may have removed either
        // collider.
        C* a = Named<C>(report.colliderA, report.colliderUserA);
        C* b = Named<C>(report.colliderB, report.colliderUserB);
        if (!a || !b) continue;
        const Ref<C> refA(a);
        const Ref<C> refB(b);
        DeliverSide(*a, refB, report);
        // The callbacks of the first side may have removed `a` or `b`, so both are checked again
        // before `b` is used.
        if (!Named<C>(report.colliderA, report.colliderUserA) || !Named<C>(report.colliderB, report.colliderUserB))
            continue;
        DeliverSide(*b, refA, report);
    }
}

// Tells the components on the collider's object, then those on its body's object. They are copied
// into `receivers` first, because a callback may add or remove components and so upset a walk over
// the live list.
template <class C>
void PhysicsModule::DeliverSide(C& self, const Ref<C>& other, const physics::ContactReport& report) {
    GameObject* go = self.GetGameObject();
    const auto* body = self.link.attachedBody;
    GameObject* bodyObject = body ? body->GetGameObject() : nullptr;
    const size_t first = receivers.size();
    for (auto& component : go->Components()) receivers.emplace_back(component.get());
    // With the body on the collider's own object its components are already listed, and would be
    // told twice.
    if (bodyObject && bodyObject != go)
        for (auto& component : bodyObject->Components()) receivers.emplace_back(component.get());
    const size_t last = receivers.size();
    const bool begin = report.phase == physics::ContactPhase::Begin;
    for (size_t i = first; i < last; ++i) {
        C* o = other.Get();
        // Once the other collider is gone or out of the world, the remaining receivers are not
        // told about it.
        if (!o || !o->IsInWorld()) break;
        Component* target = receivers[i].Get();
        // An earlier callback may have destroyed or disabled this one since the copy was made.
        if (!target || !target->IsActiveAndEnabled()) continue;
        Tell(*target, *o, report.isTrigger, begin);
    }
    // Back to the size found on entry; the capacity stays for the next report.
    receivers.resize(first);
}

// What the components and the two halves call.
template void PhysicsModule::Register(Collider&);
// The template bodies are in this source file, so other sources can link only to the
// instantiations listed here. A call from elsewhere with a new type needs its own line.
template void PhysicsModule::Register(Rigidbody&);
template void PhysicsModule::Register(Collider2D&);
template void PhysicsModule::Register(Rigidbody2D&);
template void PhysicsModule::Unregister(Collider&);
template void PhysicsModule::Unregister(Rigidbody&);
template void PhysicsModule::Unregister(Collider2D&);
template void PhysicsModule::Unregister(Rigidbody2D&);
template void PhysicsModule::Remake(Collider&);
template void PhysicsModule::Remake(Rigidbody&);
template void PhysicsModule::Remake(Collider2D&);
template void PhysicsModule::Remake(Rigidbody2D&);
// Listed for colliders only: a body leaves the world through Unregister or Remake, which use the
// template from within this source.
template void PhysicsModule::RemoveFromWorld(Collider&);
template void PhysicsModule::RemoveFromWorld(Collider2D&);
template void PhysicsModule::ShapeChanged(Collider&);
template void PhysicsModule::ShapeChanged(Collider2D&);
template Rigidbody* PhysicsModule::OwnerBody(const Collider&);
template Rigidbody2D* PhysicsModule::OwnerBody(const Collider2D&);
template void PhysicsModule::Adopt(Rigidbody&);
template void PhysicsModule::Adopt(Rigidbody2D&);
template Collider* PhysicsModule::Named(physics::ColliderId, uint64_t) const;

}  // namespace engine
