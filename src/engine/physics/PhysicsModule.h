#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/TransformChangeQueue.h"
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
    size_t ColliderCount() const { return roster3D.colliders.size(); }
    size_t BodyCount() const { return roster3D.bodies.size(); }
    size_t ColliderCount2D() const { return roster2D.colliders.size(); }
    size_t BodyCount2D() const { return roster2D.bodies.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Collider2D;
    friend class Rigidbody2D;

    // The components of one world, by the fields of their links.
    template <class C, class B>
    struct Roster {
        std::vector<C*> colliders;
        std::vector<B*> bodies;
        // Waiting for the next sync, in the order they were enabled; null
        // where one left before it.
        std::vector<C*> pendingColliders;
        std::vector<B*> pendingBodies;
        // In the world, with a setting changed since the last sync.
        std::vector<C*> dirtyColliders;
        // The body found for the last parent asked about, valid for one pass
        // of a sync (siblings come in runs: a level's points under one parent).
        const Transform* lookupParent = nullptr;
        B* lookupBody = nullptr;
    };

    // ---- both worlds (T: Collider, Rigidbody, Collider2D or Rigidbody2D) ----
    // From the components' OnEnable / OnDisable.
    template <class T>
    void Register(T& component);
    template <class T>
    void Unregister(T& component);
    // Out of the world (if in it) and made anew at the next sync.
    template <class T>
    void Remake(T& component);
    template <class T>
    void QueuePending(T& component);
    template <class T>
    void RemoveFromWorld(T& component);
    // A collider's shape setting changed: in the world at the next sync.
    template <class C>
    void ShapeChanged(C& c);
    // The nearest registered body on the collider's object or an ancestor.
    template <class C>
    using BodyOf = std::remove_pointer_t<decltype(C::link.attachedBody)>;
    template <class C>
    BodyOf<C>* OwnerBody(const C& c);
    // Colliders below a new body that were static or on a body further up.
    template <class B>
    void Adopt(B& rb);
    template <class C>
    C* Named(physics::ColliderId id, uint64_t user) const;
    template <class C>
    void Deliver(std::span<const physics::ContactReport> reports);
    template <class C>
    void DeliverSide(C& self, const Ref<C>& other, const physics::ContactReport& report);
    template <class T>
    auto& RosterOf();
    template <class T>
    auto& WorldOf();
    template <class T>
    const auto& WorldOf() const;
    template <class C, class B>
    void Detach(Roster<C, B>& roster);
    void ForgetOwnerLookups();
    void ProcessChangedTransforms();
    void ProcessDirty();

    // ---- 3D (PhysicsModule3D.cpp) ----
    void SettingsChanged(Rigidbody& rb);
    bool Geometry(const Collider& c, const Rigidbody* body, physics::ColliderDef3D& def, Vector3& position,
                  Quaternion& rotation) const;
    void Update(Collider& c);
    void PushPose(Rigidbody& rb);
    void BuildBody(Rigidbody& rb);
    void BuildPendingColliders3D();
    void WriteBack3D();
    static void Tell(Component& target, Collider& other, bool trigger, bool begin);

    // ---- 2D (PhysicsModule2D.cpp) ----
    void Geometry(const Collider2D& c, const Rigidbody2D* body, physics::ColliderDef2D& def, Vector2& position,
                  float& angle) const;
    bool Build(Collider2D& c);
    void Update(Collider2D& c);
    void PushPose(Rigidbody2D& rb);
    void BuildBody(Rigidbody2D& rb);
    void BuildPendingColliders2D();
    void WriteBack2D();
    static void Tell(Component& target, Collider2D& other, bool trigger, bool begin);

    // Bookkeeping on the components' links.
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
    Roster<Collider, Rigidbody> roster3D;
    Roster<Collider2D, Rigidbody2D> roster2D;

    // Scratch storage kept between syncs and steps.
    std::vector<physics::StaticColliderDef3D> staticEntries;
    std::vector<Collider*> staticOwners;
    std::vector<Ref<Component>> receivers;
    bool delivering = false;
};

}  // namespace engine
