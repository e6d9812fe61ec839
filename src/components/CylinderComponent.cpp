/*
 * Spins the roller with one endless tween that is made at start and from then on only played or
 * paused. The `isRotate` flag holds the wanted state, so a request made before the start is still
 * honoured by it.
 */
#include "components/CylinderComponent.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

VERDANT_DEFINE(CylinderComponent) {
    type.Field("objectToRotate", &CylinderComponent::objectToRotate)
        .Field("Effects", &CylinderComponent::effects)
        .Field("RollerRenderer", &CylinderComponent::rollerRenderer)
        .Field("isRotate", &CylinderComponent::isRotate)
        .Property("Effects", &CylinderComponent::Effects)
        .Property("RollerRenderer", &CylinderComponent::RollerRenderer)
        .Method("SetRotation", &CylinderComponent::SetRotation);
}

CylinderComponent::CylinderComponent(const CylinderComponent& other)
    : engine::Component(other),
      objectToRotate(other.objectToRotate),
      effects(other.effects),
      rollerRenderer(other.rollerRenderer),
      isRotate(other.isRotate) {}

void CylinderComponent::Start() {
    engine::GameObject* spun = objectToRotate.Get();
    // With no part to spin no tween is made, though the flag still follows later requests.
    if (!spun) return;
    // A full turn ends in the pose it began in, so the mode must keep all 360 degrees; each loop
    // then adds another turn.
    tween =
        engine::Tweens::LocalRotate(spun->GetTransform(), {0.0f, -360.0f, 0.0f}, 1.0f, engine::RotateMode::Beyond360)
            .SetLoops(-1, engine::LoopType::Incremental);
    if (isRotate)
        tween.Play();
    else
        tween.Pause();
}

void CylinderComponent::SetRotation(bool needRotate) {
    if (needRotate && !isRotate) {
        isRotate = true;
        tween.Play();
    } else if (!needRotate && isRotate) {
        isRotate = false;
        tween.Pause();
    }
}
