/*
 * Copies the main camera's facing onto its object in LateUpdate, after showing or hiding the
 * children by distance. Visibility is settled before rotation, so the early returns of the upright
 * branch do not skip it.
 */
#include "components/LookAtCameraComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(LookAtCameraComponent) {
    type.Field("upright", &LookAtCameraComponent::upright).Field("hideWithin", &LookAtCameraComponent::hideWithin);
}

void LookAtCameraComponent::Start() { cam = engine::Ref<engine::Camera>(engine::Camera::Main()); }

void LookAtCameraComponent::LateUpdate() {
    if (!cam) cam = engine::Ref<engine::Camera>(engine::Camera::Main());
    const engine::Camera* camera = cam.Get();
    if (!camera) return;
    const engine::Transform* eye = camera->GetTransform();
    engine::Transform* self = GetTransform();
    const bool tooClose = hideWithin > 0.0f && glm::distance(eye->GetPosition(), self->GetPosition()) < hideWithin;
    // Acts only when the state flips, so the children are not switched on every frame.
    if (tooClose != hidden) {
        hidden = tooClose;
        for (engine::Transform* child : self->Children()) child->GetGameObject()->SetActive(!tooClose);
    }
    const engine::Quaternion r = eye->GetRotation();
    if (upright) {
        engine::Vector3 forward = r * engine::kForward;
        forward.y = 0.0f;
        // A camera looking straight up or down leaves no horizontal direction to normalize, so the
        // sign keeps its last rotation.
        if (glm::dot(forward, forward) < 1e-8f) return;
        self->SetRotation(engine::LookRotation(glm::normalize(forward), engine::kUp));
        return;
    }
    // Parallel to the view plane rather than aimed at the eye: a row of
    // signs then reads level across the screen.
    self->LookAt(self->GetPosition() + r * engine::kForward, r * engine::kUp);
}
