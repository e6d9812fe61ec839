#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsLinks.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsModule;

// A moving 3D body: dynamic (moved by the simulation) or kinematic (moved
// by its velocity, MovePosition / MoveRotation or its transform, pushing
// dynamic bodies it meets). Its colliders are the enabled colliders on its
// object and on descendants that have no nearer Rigidbody. It enters the
// world at the next physics sync after it is enabled (see Collider) and
// leaves it when disabled, its colliders becoming static or going to the
// next Rigidbody up. After each step a dynamic or moving kinematic body's
// pose is written to its transform; a transform set by game code moves the
// body (a teleport) at the next sync.
//
// Units: metres, kilograms, seconds; angular velocity in radians per second
// about world axes. Drag slows a velocity per step as v / (1 + drag * dt).
class Rigidbody : public Component {
    VERDANT_OBJECT(Rigidbody, Component)

    Rigidbody() : Component(Role::Rigidbody) {}
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody&) = delete;

    bool IsKinematic() const { return isKinematic; }
    // The body is made anew at the next sync; its touches start over.
    void SetKinematic(bool value);
    float GetMass() const { return mass; }
    // Values that are not positive and finite are refused (logged).
    void SetMass(float value);
    float GetDrag() const { return drag; }
    void SetDrag(float value);
    float GetAngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool GetUseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    // Rotation about the world X, Y and Z axes.
    std::array<bool, 3> GetFreezeRotation() const { return {freezeRotationX, freezeRotationY, freezeRotationZ}; }
    void SetFreezeRotation(bool x, bool y, bool z);

    // Read and written on the body when it is in the world, kept for it
    // until then.
    Vector3 GetVelocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // The body's pose in the world (its transform's until it is in it).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    // Puts the body there for the next step; the transform follows after the
    // step. Before the body is in the world, the transform is set instead.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsInWorld() const { return link.bodyId.IsValid(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsModule;

    void SettingsChanged();

    bool isKinematic = false;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};

    // Kept by the physics module.
    physics::BodyLink<Collider> link;
    // The transform's world pose when last synced, and the body's.
    Vector3 syncedPosition{0.0f};
    Quaternion syncedRotation = IdentityRotation();
    Vector3 bodyPosition{0.0f};
    Quaternion bodyRotation = IdentityRotation();
};

}  // namespace engine
