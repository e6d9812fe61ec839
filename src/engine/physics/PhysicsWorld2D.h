#pragma once

// The 2D physics world on Box2D, with the same handles and reports as the 3D
// world: generation-checked ids (stale ids are ignored), begin / end reports
// collected during the step and handed back after it, sorted by pair (lower
// collider id, then higher; a pair that began and ended within one step
// reports both, in that order). Sensors are the triggers.
//
// Box2D's pairing rules hold: a pair needs a dynamic body on one side (a
// kinematic sensor over static sensors reports nothing), colliders of one
// body never touch. Layers filter through the layer matrix. Destroying a
// collider or its body drops its touches without end reports, as in 3D.
//
// Single-threaded. Not copyable.

#include <memory>
#include <span>

#include "engine/physics/PhysicsDefs2D.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // Default (0, -9.81).
    void SetGravity(glm::vec2 gravity);
    [[nodiscard]] glm::vec2 Gravity() const;

    // Symmetric, all pairs on by default; a change ends (with a report at the
    // next step) the touches it separates.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    [[nodiscard]] bool LayersCollide(int layerA, int layerB) const;

    // Null id (and a log line) for a bad definition.
    [[nodiscard]] BodyId CreateBody(const BodyDef2D& def);
    void DestroyBody(BodyId body);
    [[nodiscard]] bool IsValid(BodyId body) const;
    [[nodiscard]] bool IsValid(ColliderId collider) const;

    // Null id (and a log line) for a stale body or a bad definition
    // (non-positive size, negative density, layer outside 0..31).
    [[nodiscard]] ColliderId AddCollider(BodyId body, const ColliderDef2D& def);
    void RemoveCollider(ColliderId collider);

    [[nodiscard]] BodyType GetBodyType(BodyId body) const;
    [[nodiscard]] std::uint64_t BodyUser(BodyId body) const;
    [[nodiscard]] std::uint64_t ColliderUser(ColliderId collider) const;
    [[nodiscard]] BodyId ColliderBody(ColliderId collider) const;

    void SetPosition(BodyId body, glm::vec2 position);
    void SetAngle(BodyId body, float angle);
    [[nodiscard]] glm::vec2 GetPosition(BodyId body) const;
    [[nodiscard]] float GetAngle(BodyId body) const;
    void SetLinearVelocity(BodyId body, glm::vec2 velocity);
    void SetAngularVelocity(BodyId body, float velocity);
    [[nodiscard]] glm::vec2 GetLinearVelocity(BodyId body) const;
    [[nodiscard]] float GetAngularVelocity(BodyId body) const;

    // A change that separates touching colliders ends them with a report at
    // the next step, as SetLayerCollision does.
    void SetColliderLayer(ColliderId collider, int layer);

    // One step of dt seconds (dt <= 0 does nothing). The reports stay valid
    // until the next Step.
    std::span<const ContactReport> Step(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
