#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

// Keeps its object turned the way the main camera is turned, so a sign or
// an icon over the field always reads face-on. Runs after the frame's other
// per-frame work, the camera rig's included.
class LookAtCameraComponent : public engine::Component {
    VERDANT_OBJECT(LookAtCameraComponent, engine::Component)

    LookAtCameraComponent() = default;
    LookAtCameraComponent(const LookAtCameraComponent& other) : engine::Component(other) {}

    void Start() override;
    void LateUpdate() override;

    engine::Ref<engine::Camera> cam;
};
