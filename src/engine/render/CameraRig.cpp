#include "engine/render/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/core/Time.h"

namespace engine {

VERDANT_ENUM_NAMES(CameraBody, {"None", CameraBody::None}, {"Framing", CameraBody::Framing});

VERDANT_DEFINE(CameraRig) {
    type.Field("follow", &CameraRig::follow)
        .Field("cameraTransform", &CameraRig::cameraTransform)
        .Field("body", &CameraRig::body)
        .Field("cameraDistance", &CameraRig::cameraDistance)
        .Field("followOffset", &CameraRig::followOffset)
        .Field("smoothTime", &CameraRig::smoothTime)
        .StartOrder(-100);
}

namespace {

// A critically damped spring towards `goal`: no overshoot for a resting
// goal, and the same path whatever the frame rate.
Vector3 SmoothDamp(const Vector3& current, const Vector3& goal, Vector3& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 offset = current - goal;
    const Vector3 temp = (velocity + omega * offset) * dt;
    velocity = (velocity - omega * temp) * decay;
    return goal + (offset + temp) * decay;
}

}  // namespace

void CameraRig::Start() {
    if (!cameraTransform) {
        Engine::Current().ForEachLiveObject(false, [&](GameObject& go) {
            if (!go.CompareTag("MainCamera")) return true;
            cameraTransform = Ref<Transform>(go.GetTransform());
            return false;
        });
    }
    SnapToTarget();
}

void CameraRig::LateUpdate() {
    if (Transform* target = follow.Get()) {
        const Vector3 goal = target->GetPosition() + followOffset;
        Transform* self = GetTransform();
        const float dt = Time::DeltaTime();
        if (smoothTime <= 0.0f) {
            self->SetPosition(goal);
            velocity = Vector3(0.0f);
        } else if (dt > 0.0f) {
            self->SetPosition(SmoothDamp(self->GetPosition(), goal, velocity, smoothTime, dt));
        }
    }
    PlaceCamera();
}

void CameraRig::SetCameraDistance(float distance) {
    if (body != CameraBody::Framing) return;
    cameraDistance = std::max(0.0f, distance);
}

void CameraRig::SnapToTarget() {
    if (Transform* target = follow.Get()) GetTransform()->SetPosition(target->GetPosition() + followOffset);
    velocity = Vector3(0.0f);
    PlaceCamera();
}

Vector3 CameraRig::CameraPosition() const {
    const Transform* self = GetTransform();
    if (body == CameraBody::Framing) return self->GetPosition() - self->Forward() * cameraDistance;
    return self->GetPosition();
}

void CameraRig::PlaceCamera() {
    Transform* camera = cameraTransform.Get();
    if (!camera || camera == GetTransform()) return;
    camera->SetPosition(CameraPosition());
    camera->SetRotation(GetTransform()->GetRotation());
}

}  // namespace engine
