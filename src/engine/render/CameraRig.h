#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// How the camera sits on its rig.
enum class CameraBody : uint8_t {
    None,     // the camera takes the rig's own pose
    Framing,  // keeps the followed point centred, `cameraDistance` behind it along the rig's forward
};

// The follow camera rig. Its object follows `follow` (plus `followOffset`)
// with smoothing; its rotation is the view direction, so tweening the rig's
// rotation swings the camera around the target. In the late frame pass the
// camera's transform takes the pose the body stage gives. The rig starts
// before ordinary components so that its late pass runs first, and the
// camera is in place for whatever reads it later in that pass.
class CameraRig : public Component {
    VERDANT_OBJECT(CameraRig, Component)

    Ref<Transform> follow;
    // The camera it drives; when none, the first active object tagged
    // "MainCamera" at start.
    Ref<Transform> cameraTransform;
    CameraBody body = CameraBody::Framing;
    // World units from the framed point to the camera (framing body).
    float cameraDistance = 10.0f;
    Vector3 followOffset{0.0f};
    // Seconds the rig takes to close most of the gap to a target that moved;
    // 0 follows rigidly.
    float smoothTime = 0.2f;

    void Start() override;
    void LateUpdate() override;

    bool HasFramingBody() const { return body == CameraBody::Framing; }
    // Sets the framing body's distance at once; with another body, or none,
    // the distance is left alone.
    void SetCameraDistance(float distance);
    float GetCameraDistance() const { return cameraDistance; }
    // Jumps to the target with no smoothing, and places the camera.
    void SnapToTarget();
    // Where the camera goes for the rig's current pose.
    Vector3 CameraPosition() const;

    // For `seconds` the rig frames a ground area instead of the target: it
    // glides over `center` and backs off (framing body) until a sphere of
    // `radius` round it fits the camera's narrower angle with room to
    // spare, then glides back to the target. Ends early once the target
    // has moved away from where it stood when this was asked.
    void ShowArea(Vector3 center, float radius, float seconds);
    bool IsShowingArea() const { return areaSeconds > 0.0f; }
    // The framing distance in use now: cameraDistance, or on the way to or
    // from an area's.
    float ShownDistance() const { return shownDistance < 0.0f ? cameraDistance : shownDistance; }

    // Smoothing of the glide to and from an area, in seconds.
    float areaSmoothTime = 0.45f;

private:
    void PlaceCamera();

    Vector3 velocity{0.0f};
    float shownDistance = -1.0f;
    float distanceVelocity = 0.0f;
    Vector3 areaCenter{0.0f};
    float areaDistance = 0.0f;
    float areaSeconds = 0.0f;
    Vector3 areaTargetStart{0.0f};
};

}  // namespace engine
