#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

// Keeps its object turned the way the main camera is turned, so a sign or an
// icon over a place in the field reads face-on from wherever the camera
// looks: the object's rotation is the camera's, and its -Z (the side a quad
// child turned to -Z shows) faces the camera. With `upright` it only turns
// about the world's up axis, for signs that stand on a post. With
// `hideWithin` above 0 its children are hidden while the camera is nearer
// than that (a close-up view, such as a window's, keeps the sign out of the
// picture). Runs in the late pass, after the follow camera rig has placed
// the camera.
class LookAtCameraComponent : public engine::Component {
    VERDANT_OBJECT(LookAtCameraComponent, engine::Component)

    LookAtCameraComponent() = default;
    // A copy has the settings; it takes the main camera at its own start.
    LookAtCameraComponent(const LookAtCameraComponent& other)
        : engine::Component(other), upright(other.upright), hideWithin(other.hideWithin) {}

    void Start() override;
    void LateUpdate() override;

    // The main camera, taken at start (and again while there is none).
    engine::Ref<engine::Camera> cam;
    bool upright = false;
    // World units; 0 never hides.
    float hideWithin = 0.0f;

private:
    bool hidden = false;
};
