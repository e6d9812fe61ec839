/*
 * Moves a rig object towards its follow target on a damped spring and places a camera behind it.
 * Each LateUpdate chooses a goal, either the target plus its offset or the area given to ShowArea,
 * eases position and distance towards it, then writes the resulting pose to the camera's
 * transform. The velocities and shownDistance carry the motion from frame to frame, so code that
 * jumps resets them too.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

VERDANT_ENUM_NAMES(CameraBody, {"None", CameraBody::None}, {"Framing", CameraBody::Framing});

VERDANT_DEFINE(CameraRig) {
    type.Field("follow", &CameraRig::follow)
        .Field("cameraTransform", &CameraRig::cameraTransform)
        .Field("body", &CameraRig::body)
        .Field("cameraDistance", &CameraRig::cameraDistance)
        .Field("followOffset", &CameraRig::followOffset)
        .Field("smoothTime", &CameraRig::smoothTime)
        .Field("areaSmoothTime", &CameraRig::areaSmoothTime)
        .StartOrder(-100);
}

namespace {

// A critically damped spring towards `goal`: no overshoot for a resting
// goal, and the same path whatever the frame rate.
Vector3 SmoothDamp(const Vector3& current, const Vector3& goal, Vector3& velocity, float smoothTime, float dt) {
    // smoothTime must be above 0 here; LateUpdate handles 0 itself.
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays below 1 for positive x. With smoothTime 0.2 and dt 0.02, x is
    // 0.2 and decay 0.8189, against 0.8187 for the exact value.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 offset = current - goal;
    const Vector3 temp = (velocity + omega * offset) * dt;
    velocity = (velocity - omega * temp) * decay;
    return goal + (offset + temp) * decay;
}

float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
    Vector3 v(velocity, 0.0f, 0.0f);
    const float next = SmoothDamp(Vector3(current, 0.0f, 0.0f), Vector3(goal, 0.0f, 0.0f), v, smoothTime, dt).x;
    velocity = v.x;
    return next;
}

// How far the target may move before an area shown for it gives way.
constexpr float kAreaLeaveDistance = 0.5f;
// Room round a shown area: its sphere fills this share of the narrower angle.
constexpr float kAreaFill = 0.95f;

}  // namespace

void CameraRig::Start() {
    // The callback returns false at the first tagged object to end the search.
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
    const float dt = Time::DeltaTime();
    Transform* target = follow.Get();
    if (areaSeconds > 0.0f) {
        areaSeconds -= dt;
        if (target && glm::length(target->GetPosition() - areaTargetStart) > kAreaLeaveDistance) areaSeconds = 0.0f;
    }
    // Read after the countdown above, so a request that has just expired or been cancelled already
    // heads back to the target in this frame.
    const bool showing = areaSeconds > 0.0f;
    // Gliding to or from an area goes at the area's pace; plain following at the rig's own.
    const bool gliding = showing || std::fabs(ShownDistance() - cameraDistance) > 0.01f;
    const float smooth = gliding ? std::max(areaSmoothTime, smoothTime) : smoothTime;
    if (target || showing) {
        const Vector3 goal = showing ? areaCenter : target->GetPosition() + followOffset;
        Transform* self = GetTransform();
        if (smooth <= 0.0f) {
            self->SetPosition(goal);
            velocity = Vector3(0.0f);
        } else if (dt > 0.0f) {
            self->SetPosition(SmoothDamp(self->GetPosition(), goal, velocity, smooth, dt));
        }
    }
    // An area can only push the camera further back, never closer than cameraDistance.
    const float goalDistance = showing ? std::max(cameraDistance, areaDistance) : cameraDistance;
    if (!gliding || smooth <= 0.0f) {
        shownDistance = goalDistance;
        distanceVelocity = 0.0f;
    } else if (dt > 0.0f) {
        shownDistance = SmoothDamp(ShownDistance(), goalDistance, distanceVelocity, smooth, dt);
    }
    PlaceCamera();
}

void CameraRig::ShowArea(Vector3 center, float radius, float seconds) {
    // Such a request is ignored; it does not cancel an area already being shown.
    if (seconds <= 0.0f) return;
    // The narrower of the camera's two half angles frames the sphere.
    float halfAngle = 0.5236f;  // 30 degrees, for a rig with no camera to ask
    if (const Transform* driven = cameraTransform.Get())
        if (const Camera* camera = driven->GetGameObject()->GetComponent<Camera>()) {
            const float vertical = glm::radians(camera->GetFieldOfView()) * 0.5f;
            const float aspect = camera->Aspect();
            // Half angles scale by their tangents: 30 degrees vertical at aspect 0.5 gives about
            // 16.1 horizontal.
            const float horizontal = std::atan(std::tan(vertical) * aspect);
            halfAngle = std::min(vertical, horizontal);
        }
    areaCenter = center;
    // A sphere touches a cone of half angle a at distance radius / sin(a). For 16.1 degrees and
    // radius 2 that is 2 / sin(15.3 degrees), about 7.6 units.
    areaDistance = std::max(0.0f, radius) / std::sin(halfAngle * kAreaFill);
    areaSeconds = seconds;
    if (const Transform* target = follow.Get()) areaTargetStart = target->GetPosition();
}

void CameraRig::SetCameraDistance(float distance) {
    if (body != CameraBody::Framing) return;
    cameraDistance = std::max(0.0f, distance);
    // Skips the easing, though a showing area goes on pulling the distance out from here.
    shownDistance = cameraDistance;
    distanceVelocity = 0.0f;
}

void CameraRig::SnapToTarget() {
    // Without a target the rig stays put, but any area is still dropped and the camera placed.
    if (Transform* target = follow.Get()) GetTransform()->SetPosition(target->GetPosition() + followOffset);
    velocity = Vector3(0.0f);
    areaSeconds = 0.0f;
    shownDistance = cameraDistance;
    distanceVelocity = 0.0f;
    PlaceCamera();
}

Vector3 CameraRig::CameraPosition() const {
    const Transform* self = GetTransform();
    if (body == CameraBody::Framing) return self->GetPosition() - self->Forward() * ShownDistance();
    return self->GetPosition();
}

void CameraRig::PlaceCamera() {
    Transform* camera = cameraTransform.Get();
    // A camera on the rig's own object is left alone: moving it would move the rig, pushing it
    // back again by the framing distance each frame.
    if (!camera || camera == GetTransform()) return;
    camera->SetPosition(CameraPosition());
    camera->SetRotation(GetTransform()->GetRotation());
}

}  // namespace engine
