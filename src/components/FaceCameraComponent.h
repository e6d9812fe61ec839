#pragma once

#include "engine/scene/Component.h"

// Keeps its object turned to the main camera, so a sign or an icon over a
// place in the field reads from wherever the camera looks: its -Z (the side
// a quad child turned to -Z shows) faces the camera. With `upright` it only
// turns about the world's up axis, for signs that stand on a post.
// With `hideWithin` above 0 its children are hidden while the camera is
// nearer than that (a close-up view, such as a window's, keeps the sign out
// of the picture). Runs in the late pass, after the follow camera rig has
// placed the camera.
class FaceCameraComponent : public engine::Component {
    VERDANT_OBJECT(FaceCameraComponent, engine::Component)

    FaceCameraComponent() = default;
    FaceCameraComponent(const FaceCameraComponent& other) = default;

    void LateUpdate() override;

    bool upright = false;
    // World units; 0 never hides.
    float hideWithin = 0.0f;

private:
    bool hidden = false;
};
