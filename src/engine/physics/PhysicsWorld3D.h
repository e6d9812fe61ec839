#pragma once

// The 3D physics world on Bullet. It owns every body and collider and hands
// out generation-checked ids: a stale id is ignored by every call (setters do
// nothing, getters return zero / identity / null).
//
// Stepping: Step(dt) runs exactly one simulation step of dt (the caller owns
// the fixed-step accumulator) and then reports which collider pairs began or
// ended touching, in a fixed order. Rules of the reports:
//   - Colliders of one body never touch each other.
//   - Two static colliders never touch. Two solid colliders touch only if one
//     of them is on a dynamic body; a pair with a trigger needs one side on a
//     kinematic or dynamic body (static points under a moving volume work).
//   - Both colliders' layers must collide in the layer matrix.
//   - The collision pass of a step sees the poses at the start of the step.
//     A trigger pair touches while that pass finds the shapes overlapping or
//     touching. A solid pair begins when it finds them at distance <= 0 and
//     keeps touching while Bullet keeps a contact point for it (up to its
//     2 cm contact breaking threshold), so a resting body does not flicker.
//   - Destroying a collider or its body while it touches drops its pairs
//     without an end report, so no report ever names a destroyed collider.
//     A layer change that separates a pair does report its end.
// Reports are ordered by pair: by the lower collider id, then the higher.
// A step that finds nothing new allocates nothing.
//
// Static colliders enter the broadphase lazily, all pending ones in one batch
// before the next Step or RayCast, so thousands of points added one by one
// cost no more than AddStaticBatch.
//
// Single-threaded: call everything from one thread. Not copyable.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/PhysicsDefs3D.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

class PhysicsWorld3D {
public:
    PhysicsWorld3D();
    ~PhysicsWorld3D();
    PhysicsWorld3D(const PhysicsWorld3D&) = delete;
    PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;

    // Default (0, -9.81, 0).
    void SetGravity(glm::vec3 gravity);
    [[nodiscard]] glm::vec3 Gravity() const;

    // Symmetric; all pairs collide by default. Changing it ends (with a
    // report at the next step) the pairs it separates.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    [[nodiscard]] bool LayersCollide(int layerA, int layerB) const;

    // Returns a null id (and logs) on a bad definition: dynamic mass <= 0 or
    // not finite, negative drag.
    [[nodiscard]] BodyId CreateBody(const BodyDef3D& def);
    // Destroys the body and all its colliders.
    void DestroyBody(BodyId body);
    [[nodiscard]] bool IsValid(BodyId body) const;
    [[nodiscard]] bool IsValid(ColliderId collider) const;

    // Returns a null id (and logs) for a stale body or a bad definition:
    // non-positive size, layer outside 0..31, a mesh without triangles or
    // with an index out of range or texture coordinates that do not match
    // its positions, a mesh on a dynamic body.
    [[nodiscard]] ColliderId AddCollider(BodyId body, const ColliderDef3D& def);
    void RemoveCollider(ColliderId collider);

    // Creates one static body with one collider per entry, in order, and
    // enters them into the broadphase at once. Entries with a bad collider get
    // null ids (and a log line); the others are still created.
    [[nodiscard]] std::vector<StaticColliderIds> AddStaticBatch(std::span<const StaticColliderDef3D> entries);

    [[nodiscard]] BodyType GetBodyType(BodyId body) const;
    [[nodiscard]] std::uint64_t BodyUser(BodyId body) const;
    [[nodiscard]] std::uint64_t ColliderUser(ColliderId collider) const;
    [[nodiscard]] BodyId ColliderBody(ColliderId collider) const;
    [[nodiscard]] std::span<const ColliderId> Colliders(BodyId body) const;

    // Moves the body at once (a teleport for static and dynamic bodies; a
    // kinematic body moves there over the next step and pushes what it meets).
    void SetPosition(BodyId body, glm::vec3 position);
    void SetRotation(BodyId body, glm::quat rotation);
    [[nodiscard]] glm::vec3 GetPosition(BodyId body) const;
    [[nodiscard]] glm::quat GetRotation(BodyId body) const;

    // Kinematic and dynamic bodies; ignored for static ones. A frozen axis
    // keeps zero angular velocity.
    void SetLinearVelocity(BodyId body, glm::vec3 velocity);
    void SetAngularVelocity(BodyId body, glm::vec3 velocity);
    [[nodiscard]] glm::vec3 GetLinearVelocity(BodyId body) const;
    [[nodiscard]] glm::vec3 GetAngularVelocity(BodyId body) const;

    // Dynamic bodies only.
    void SetMass(BodyId body, float mass);
    void SetDrag(BodyId body, float linearDrag, float angularDrag);
    void SetFreezeRotation(BodyId body, std::array<bool, 3> freeze);
    void SetUseGravity(BodyId body, bool useGravity);

    void SetColliderLayer(ColliderId collider, int layer);

    // Gives a collider a new shape, size and local pose, read from the shape
    // fields of `def` (shape, halfExtents, radius, height, mesh, localPosition,
    // localRotation); its id, trigger flag, layer, material and user stay.
    // Its touches are kept: at the next step the pairs still touching go on
    // without a new begin, the others end with a report. Returns false (and
    // logs, leaving the collider as it was) for a stale id or a bad shape.
    bool SetColliderGeometry(ColliderId collider, const ColliderDef3D& def);

    // One simulation step of dt seconds (dt <= 0 does nothing and reports
    // nothing). The returned reports stay valid until the next Step, also if
    // bodies are destroyed while they are handled.
    std::span<const ContactReport> Step(float dt);

    // Closest hit along the ray within maxDistance, on colliders whose layer
    // is in layerMask. A ray that starts inside a convex collider does not
    // hit that collider. Triggers are hit unless hitTriggers is false.
    [[nodiscard]] std::optional<RayHit3D> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    [[nodiscard]] std::size_t BodyCount() const;
    [[nodiscard]] std::size_t ColliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
