/*
 * Holds a 3D body's settings and passes them to the simulated body while there is one. Enabling
 * registers the component with the current physics module, which keeps `link`; from then on
 * setters notify that module, and velocity and pose calls go to the 3D world by body id. Without a
 * body, velocities rest in the component's own fields and the pose in its transform.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

VERDANT_DEFINE(Rigidbody) {
    type.Field("isKinematic", &Rigidbody::isKinematic)
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}

// Copies the settings only: velocities, link and synced poses keep their defaults, so a copy
// starts at rest and without the original's body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      isKinematic(other.isKinematic),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      freezeRotationX(other.freezeRotationX),
      freezeRotationY(other.freezeRotationY),
      freezeRotationZ(other.freezeRotationZ) {}

void Rigidbody::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::CurrentOrNull()) m->Register(*this);
}

void Rigidbody::OnDisable() {
    // Goes to the module held in the link, which need not be the current one.
    if (link.module) link.module->Unregister(*this);
}

void Rigidbody::SetKinematic(bool value) {
    if (value == isKinematic) return;
    // Read before Remake, while the old body can still answer; the fields then carry the motion
    // over to the body made anew.
    velocity = GetVelocity();
    angularVelocity = GetAngularVelocity();
    isKinematic = value;
    if (link.module) link.module->Remake(*this);
}

void Rigidbody::SetMass(float value) {
    // Infinity would pass the comparison with zero, so isfinite has to stop it. A refused value
    // leaves the old mass and the module untouched.
    if (!std::isfinite(value) || !(value > 0.0f)) {
        Log::Error("physics: the mass of {} must be positive, not {}", GetGameObject()->GetName(), value);
        return;
    }
    mass = value;
    SettingsChanged();
}

void Rigidbody::SetDrag(float value) {
    // NaN compares false with zero, so isfinite must catch it. Zero is allowed and slows nothing.
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("physics: the drag of {} must not be negative, not {}", GetGameObject()->GetName(), value);
        return;
    }
    drag = value;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("physics: the angular drag of {} must not be negative, not {}", GetGameObject()->GetName(), value);
        return;
    }
    angularDrag = value;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    freezeRotationX = x;
    freezeRotationY = y;
    freezeRotationZ = z;
    SettingsChanged();
}

// Does nothing before registration; the changed field simply holds its value until then.
void Rigidbody::SettingsChanged() {
    if (link.module) link.module->SettingsChanged(*this);
}

// A valid body id must imply a set link.module, which is used here unchecked.
Vector3 Rigidbody::GetVelocity() const {
    return IsInWorld() ? link.module->World3D().GetLinearVelocity(link.bodyId) : velocity;
}

// The field is written even with a body, but is not refreshed as the simulation changes the speed;
// SetKinematic does that.
void Rigidbody::SetVelocity(const Vector3& value) {
    velocity = value;
    if (IsInWorld()) link.module->World3D().SetLinearVelocity(link.bodyId, value);
}

Vector3 Rigidbody::GetAngularVelocity() const {
    return IsInWorld() ? link.module->World3D().GetAngularVelocity(link.bodyId) : angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    angularVelocity = value;
    if (IsInWorld()) link.module->World3D().SetAngularVelocity(link.bodyId, value);
}

Vector3 Rigidbody::GetPosition() const {
    return IsInWorld() ? link.module->World3D().GetPosition(link.bodyId) : GetTransform()->GetPosition();
}

Quaternion Rigidbody::GetRotation() const {
    return IsInWorld() ? link.module->World3D().GetRotation(link.bodyId) : GetTransform()->GetRotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (IsInWorld())
        link.module->World3D().SetPosition(link.bodyId, position);
    else
        GetTransform()->SetPosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (IsInWorld())
        link.module->World3D().SetRotation(link.bodyId, rotation);
    else
        GetTransform()->SetRotation(rotation);
}

}  // namespace engine
