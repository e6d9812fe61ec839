#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/TransformChangeQueue.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Collider2D;
class Rigidbody;
class Rigidbody2D;

// Puts the scene's Rigidbody / Collider components (and their 2D kin) into
// a 3D and a 2D physics world and runs them, one step per fixed step.
// Construct one per Engine (it registers itself as a module and becomes the
// current one, which Physics and Physics2D reach); destroy it before the
// engine. Components enabled while none runs stay out of physics.
//
// A fixed step, after every component's FixedUpdate:
//   1. Sync: transforms moved (or rescaled, or whose object changed layer)
//      since the last sync are pushed into the worlds, then bodies enabled
//      since then are made, then colliders, the static ones of the sync in
//      one batch.
//   2. Each world steps once by the fixed duration.
//   3. The poses of bodies the step moved are written to their transforms.
//   4. Reports, 3D then 2D, in each world's order (by pair: lower collider
//      id, then higher): for each, the lower collider's side, then the
//      other's; a side is every enabled component of the collider's object
//      in order, then of its body's object if that is another. Components
//      or colliders destroyed or disabled by an earlier callback are not
//      called, nor named, any more.
// Ray casts sync first too. A step that finds nothing new allocates nothing.
class PhysicsModule : public EngineModule {
public:
    explicit PhysicsModule(Engine& engine);
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    // The most recently constructed module still alive.
    static PhysicsModule& Current();
    static PhysicsModule* CurrentOrNull();

    void FixedStep(float fixedDeltaTime) override;
    void SyncTransforms();

    // See Physics::RayCast.
    std::optional<RaycastHit> RayCast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      uint32_t layerMask, bool hitTriggers);

    physics::PhysicsWorld3D& World3D() { return world3D; }
    physics::PhysicsWorld2D& World2D() { return world2D; }

    // Components registered (enabled under this module), in the world or
    // waiting for the next sync.
    size_t ColliderCount() const { return colliders.size(); }
    size_t BodyCount() const { return bodies.size(); }
    size_t ColliderCount2D() const { return colliders2D.size(); }
    size_t BodyCount2D() const { return bodies2D.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Collider2D;
    friend class Rigidbody2D;

    // ---- registration (from the components' OnEnable / OnDisable) ----
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void Register(Rigidbody2D& rb);
    void Unregister(Rigidbody2D& rb);
    // A setting changed: in the world at once when it can be, else remade
    // at the next sync.
    void ShapeChanged(Collider& c);
    void Remake(Collider& c);
    void SettingsChanged(Rigidbody& rb);
    void Remake(Rigidbody& rb);
    void ShapeChanged(Collider2D& c);
    void Remake(Collider2D& c);
    void Remake(Rigidbody2D& rb);

    // ---- 3D ----
    void QueuePending(Collider& c);
    void QueuePending(Rigidbody& rb);
    void RemoveFromWorld(Collider& c);
    void RemoveFromWorld(Rigidbody& rb);
    Rigidbody* OwnerBody(const Collider& c);
    bool Geometry(const Collider& c, const Rigidbody* body, physics::ColliderDef3D& def, Vector3& position,
                  Quaternion& rotation) const;
    void Update(Collider& c);
    void PushPose(Rigidbody& rb);
    void BuildBody(Rigidbody& rb);
    void BuildPendingColliders();
    void WriteBack();
    void Deliver(std::span<const physics::ContactReport> reports);
    Collider* Named(physics::ColliderId id, uint64_t user) const;
    void DeliverSide(Collider& self, const Ref<Collider>& other, const physics::ContactReport& report);

    // ---- 2D ----
    void QueuePending(Collider2D& c);
    void QueuePending(Rigidbody2D& rb);
    void RemoveFromWorld(Collider2D& c);
    void RemoveFromWorld(Rigidbody2D& rb);
    Rigidbody2D* OwnerBody(const Collider2D& c);
    void Geometry(const Collider2D& c, const Rigidbody2D* body, physics::ColliderDef2D& def, Vector2& position,
                  float& angle) const;
    bool Build(Collider2D& c);
    void Update(Collider2D& c);
    void PushPose(Rigidbody2D& rb);
    void BuildBody(Rigidbody2D& rb);
    void WriteBack2D();
    void Deliver2D(std::span<const physics::ContactReport> reports);
    Collider2D* Named2D(physics::ColliderId id, uint64_t user) const;
    void DeliverSide(Collider2D& self, const Ref<Collider2D>& other, const physics::ContactReport& report);

    void ProcessChangedTransforms();
    void ProcessDirty();

    // Bookkeeping on the components' own fields.
    template <class T>
    static void AddToRegistry(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveFromRegistry(std::vector<T*>& list, T& item);
    template <class T>
    static void AddPending(std::vector<T*>& list, T& item);
    template <class T>
    static void DropPending(std::vector<T*>& list, T& item);
    template <class T>
    static void DropDirty(std::vector<T*>& list, T& item);
    // The first component on `go` that is a B registered here.
    template <class B>
    B* RegisteredOn(const GameObject& go) const;

    Engine& engine;
    PhysicsModule* previous = nullptr;
    physics::PhysicsWorld3D world3D;
    physics::PhysicsWorld2D world2D;
    TransformChangeQueue changes;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider2D*> colliders2D;
    std::vector<Rigidbody2D*> bodies2D;
    // Waiting for the next sync, in the order they were enabled; null where
    // one left before it.
    std::vector<Collider*> pendingColliders;
    std::vector<Rigidbody*> pendingBodies;
    std::vector<Collider2D*> pendingColliders2D;
    std::vector<Rigidbody2D*> pendingBodies2D;
    // In the world, with a setting changed since the last sync.
    std::vector<Collider*> dirtyColliders;
    std::vector<Collider2D*> dirtyColliders2D;

    // Scratch storage kept between syncs and steps.
    std::vector<physics::StaticColliderDef3D> staticEntries;
    std::vector<Collider*> staticOwners;
    std::vector<Ref<Component>> receivers;
    const Transform* ownerLookupParent = nullptr;
    Rigidbody* ownerLookupBody = nullptr;
    bool delivering = false;
};

}  // namespace engine
