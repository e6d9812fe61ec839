/*
 * Holds a 2D body's settings and forwards velocity and pose calls to the 2D world while the body
 * is in it, falling back on its own fields and the transform otherwise. Callers deal in degrees
 * and the 2D world in radians, so angles are converted by kDegrees at that border. Every accepted
 * change of a setting ends in SettingsChanged, which saves the motion and has the module remake
 * the body.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsPoses.h"

namespace engine {

using physics::AngleAboutZ;
using physics::kDegrees;

VERDANT_DEFINE(Rigidbody2D) {
    type.Field("isKinematic", &Rigidbody2D::isKinematic)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("drag", &Rigidbody2D::drag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation);
}

// The velocities and the link are left at their defaults, so a copy starts at rest with no body of
// its own.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      isKinematic(other.isKinematic),
      gravityScale(other.gravityScale),
      drag(other.drag),
      angularDrag(other.angularDrag),
      freezeRotation(other.freezeRotation) {}

void Rigidbody2D::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::CurrentOrNull()) m->Register(*this);
}

void Rigidbody2D::OnDisable() {
    if (link.module) link.module->Unregister(*this);
}

void Rigidbody2D::SetKinematic(bool value) {
    // An equal value stops here, which spares the body a remake and the loss of its touches.
    if (value == isKinematic) return;
    isKinematic = value;
    SettingsChanged();
}

void Rigidbody2D::SetGravityScale(float value) {
    // Zero and negative scales pass; only infinities and NaN are refused.
    if (!std::isfinite(value)) {
        Log::Error("physics 2D: the gravity scale of {} must be finite", GetGameObject()->GetName());
        return;
    }
    gravityScale = value;
    SettingsChanged();
}

void Rigidbody2D::SetDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("physics 2D: the drag of {} must not be negative, not {}", GetGameObject()->GetName(), value);
        return;
    }
    drag = value;
    SettingsChanged();
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("physics 2D: the angular drag of {} must not be negative, not {}", GetGameObject()->GetName(),
                   value);
        return;
    }
    angularDrag = value;
    SettingsChanged();
}

// Has no check for an equal value, so repeating one still remakes the body.
void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation = value;
    SettingsChanged();
}

void Rigidbody2D::SettingsChanged() {
    if (!link.module) return;
    // Both reads must come before Remake, while the old body still holds the current motion. Out
    // of the world they just return the fields.
    velocity = GetVelocity();
    angularVelocity = GetAngularVelocity();
    link.module->Remake(*this);
}

Vector2 Rigidbody2D::GetVelocity() const {
    return IsInWorld() ? link.module->World2D().GetLinearVelocity(link.bodyId) : velocity;
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    velocity = value;
    if (IsInWorld()) link.module->World2D().SetLinearVelocity(link.bodyId, value);
}

// The world's radians are converted, while the field is already in degrees and is returned as it
// is.
float Rigidbody2D::GetAngularVelocity() const {
    return IsInWorld() ? link.module->World2D().GetAngularVelocity(link.bodyId) * kDegrees : angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity = degreesPerSecond;
    // 180 degrees per second reaches the world as about 3.14 radians per second.
    if (IsInWorld()) link.module->World2D().SetAngularVelocity(link.bodyId, degreesPerSecond / kDegrees);
}

Vector2 Rigidbody2D::GetPosition() const {
    if (IsInWorld()) return link.module->World2D().GetPosition(link.bodyId);
    const Vector3 p = GetTransform()->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::GetRotation() const {
    if (IsInWorld()) return link.module->World2D().GetAngle(link.bodyId) * kDegrees;
    return AngleAboutZ(GetTransform()->GetRotation()) * kDegrees;
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (IsInWorld()) {
        link.module->World2D().SetPosition(link.bodyId, position);
        return;
    }
    // Z is read back so that a 2D move keeps depth: a transform at (1, 2, 5) moved to (3, 4) ends
    // at (3, 4, 5).
    const Vector3 p = GetTransform()->GetPosition();
    GetTransform()->SetPosition({position.x, position.y, p.z});
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (IsInWorld()) {
        link.module->World2D().SetAngle(link.bodyId, degrees / kDegrees);
        return;
    }
    // Replaces the whole rotation, so a tilt about X or Y is lost. glm::angleAxis takes radians.
    GetTransform()->SetRotation(glm::angleAxis(degrees / kDegrees, Vector3(0.0f, 0.0f, 1.0f)));
}

}  // namespace engine
