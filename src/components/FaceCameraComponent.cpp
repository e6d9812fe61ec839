#include "components/FaceCameraComponent.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(FaceCameraComponent) { type.Field("upright", &FaceCameraComponent::upright); }

void FaceCameraComponent::LateUpdate() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const engine::Transform* eye = camera->GetTransform();
    engine::Transform* self = GetTransform();
    // Parallel to the view plane rather than aimed at the eye: a row of
    // signs then reads level across the screen.
    engine::Vector3 forward = eye->Forward();
    if (upright) {
        forward.y = 0.0f;
        if (glm::dot(forward, forward) < 1e-8f) return;
        forward = glm::normalize(forward);
        self->SetRotation(engine::LookRotation(forward, engine::kUp));
        return;
    }
    self->SetRotation(engine::LookRotation(forward, eye->Up()));
}
