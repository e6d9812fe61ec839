#include "components/LookAtCameraComponent.h"

#include "engine/scene/Transform.h"

VERDANT_DEFINE(LookAtCameraComponent) {}

void LookAtCameraComponent::Start() { cam = engine::Ref<engine::Camera>(engine::Camera::Main()); }

void LookAtCameraComponent::LateUpdate() {
    if (!cam) cam = engine::Ref<engine::Camera>(engine::Camera::Main());
    const engine::Camera* camera = cam.Get();
    if (!camera) return;
    const engine::Quaternion r = camera->GetTransform()->GetRotation();
    engine::Transform* self = GetTransform();
    self->LookAt(self->GetPosition() + r * engine::kForward, r * engine::kUp);
}
