#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

namespace {
constexpr float kDegrees = 57.29577951308232f;

// The angle about Z of a rotation (radians, counter-clockwise).
float AngleAboutZ(const Quaternion& q) {
    const Vector3 right = q * kRight;
    return std::atan2(right.y, right.x);
}
}  // namespace

VERDANT_DEFINE(Rigidbody2D) {
    type.Field("isKinematic", &Rigidbody2D::isKinematic)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("drag", &Rigidbody2D::drag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation);
}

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
    if (module) module->Unregister(*this);
}

void Rigidbody2D::SetKinematic(bool value) {
    if (value == isKinematic) return;
    isKinematic = value;
    SettingsChanged();
}

void Rigidbody2D::SetGravityScale(float value) {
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

void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation = value;
    SettingsChanged();
}

void Rigidbody2D::SettingsChanged() {
    if (!module) return;
    velocity = GetVelocity();
    angularVelocity = GetAngularVelocity();
    module->Remake(*this);
}

Vector2 Rigidbody2D::GetVelocity() const {
    return IsInWorld() ? module->World2D().GetLinearVelocity(bodyId) : velocity;
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    velocity = value;
    if (IsInWorld()) module->World2D().SetLinearVelocity(bodyId, value);
}

float Rigidbody2D::GetAngularVelocity() const {
    return IsInWorld() ? module->World2D().GetAngularVelocity(bodyId) * kDegrees : angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity = degreesPerSecond;
    if (IsInWorld()) module->World2D().SetAngularVelocity(bodyId, degreesPerSecond / kDegrees);
}

Vector2 Rigidbody2D::GetPosition() const {
    if (IsInWorld()) return module->World2D().GetPosition(bodyId);
    const Vector3 p = GetTransform()->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::GetRotation() const {
    if (IsInWorld()) return module->World2D().GetAngle(bodyId) * kDegrees;
    return AngleAboutZ(GetTransform()->GetRotation()) * kDegrees;
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (IsInWorld()) {
        module->World2D().SetPosition(bodyId, position);
        return;
    }
    const Vector3 p = GetTransform()->GetPosition();
    GetTransform()->SetPosition({position.x, position.y, p.z});
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (IsInWorld()) {
        module->World2D().SetAngle(bodyId, degrees / kDegrees);
        return;
    }
    GetTransform()->SetRotation(glm::angleAxis(degrees / kDegrees, Vector3(0.0f, 0.0f, 1.0f)));
}

}  // namespace engine
