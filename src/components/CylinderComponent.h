#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
}

// The vehicle's roller: a part that spins on request (one turn per second
// about its local y axis), the work effects shown while rolls are carried,
// and the renderer whose "_Hotlevel" material float shows its heat.
class CylinderComponent : public engine::Component {
    VERDANT_OBJECT(CylinderComponent, engine::Component)

    CylinderComponent() = default;
    // A copy has the settings; its spin tween is made when it starts.
    CylinderComponent(const CylinderComponent& other);

    // Creates the endless spin, paused.
    void Start() override;

    // Plays or pauses the spin; repeating the current state does nothing.
    void SetRotation(bool needRotate);

    const std::vector<engine::Ref<engine::GameObject>>& Effects() const { return effects; }
    engine::MeshRenderer* RollerRenderer() const { return rollerRenderer.Get(); }
    bool IsRotating() const { return isRotate; }

    engine::Ref<engine::GameObject> objectToRotate;

private:
    std::vector<engine::Ref<engine::GameObject>> effects;
    engine::Ref<engine::MeshRenderer> rollerRenderer;
    engine::Tween tween;
    bool isRotate = false;
};
