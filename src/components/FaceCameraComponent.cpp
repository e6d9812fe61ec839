/*
 * Turns its object to match the main camera's view and hides its children when the camera is too
 * near. Hiding is settled first, so it still happens in a frame where the turn is skipped.
 */
#include "components/FaceCameraComponent.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(FaceCameraComponent) {
    type.Field("upright", &FaceCameraComponent::upright).Field("hideWithin", &FaceCameraComponent::hideWithin);
}

void FaceCameraComponent::LateUpdate() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Transform* eye = camera->GetTransform();
    engine::Transform* self = GetTransform();
    const bool tooClose = hideWithin > 0.0f && glm::distance(eye->GetPosition(), self->GetPosition()) < hideWithin;
    if (tooClose != hidden) {
        hidden = tooClose;
        // The children are switched off, not this object, which must stay active to notice the
        // camera moving away again.
        for (engine::Transform* child : self->Children()) child->GetGameObject()->SetActive(!tooClose);
    }
    // Parallel to the view plane rather than aimed at the eye: a row of
    // signs then reads level across the screen.
    engine::Vector3 forward = eye->Forward();
    if (upright) {
        forward.y = 0.0f;
        // A camera looking straight up or down leaves no heading to normalize, so the last
        // rotation stays.
        if (glm::dot(forward, forward) < 1e-8f) return;
        forward = glm::normalize(forward);
        self->SetRotation(engine::LookRotation(forward, engine::kUp));
        return;
    }
    self->SetRotation(engine::LookRotation(forward, eye->Up()));
}
