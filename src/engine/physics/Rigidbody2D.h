#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsLinks.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider2D;
class PhysicsModule;

// A moving 2D body in the transform's XY plane, as Rigidbody is in 3D. Its
// mass comes from its colliders' areas (density 1). Writing its pose back
// sets the transform's X and Y (Z is kept) and a rotation about Z only.
// A change of a setting makes the body anew at the next sync, so its
// touches start over. Angular velocity is in degrees per second
// (counter-clockwise).
class Rigidbody2D : public Component {
    VERDANT_OBJECT(Rigidbody2D, Component)

    Rigidbody2D() : Component(Role::Rigidbody2D) {}
    Rigidbody2D(const Rigidbody2D& other);
    Rigidbody2D& operator=(const Rigidbody2D&) = delete;

    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    float GetGravityScale() const { return gravityScale; }
    void SetGravityScale(float value);
    float GetDrag() const { return drag; }
    void SetDrag(float value);
    float GetAngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool GetFreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);

    Vector2 GetVelocity() const;
    void SetVelocity(Vector2 value);
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    Vector2 GetPosition() const;
    // Degrees, counter-clockwise.
    float GetRotation() const;
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    bool IsInWorld() const { return link.bodyId.IsValid(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsModule;

    void SettingsChanged();

    bool isKinematic = false;
    float gravityScale = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    Vector2 velocity{0.0f};
    float angularVelocity = 0.0f;  // degrees per second

    physics::BodyLink<Collider2D> link;
    Vector2 syncedPosition{0.0f};
    float syncedAngle = 0.0f;  // radians
    Vector2 bodyPosition{0.0f};
    float bodyAngle = 0.0f;
};

}  // namespace engine
