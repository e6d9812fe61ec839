#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"

// The demo scene's driver: moves a transform over the ground plane by the
// joystick's direction (x right, y forward) at `speed` world units per
// second, turning it to face where it goes, and keeps it within `bounds`
// of the origin on x and z.
class DemoMover : public engine::Component {
    VERDANT_OBJECT(DemoMover, engine::Component)

    DemoMover() = default;
    DemoMover(const DemoMover& other) = default;

    engine::Ref<engine::Joystick> joystick;
    // None: this object's own transform.
    engine::Ref<engine::Transform> target;
    float speed = 3.0f;
    float bounds = 12.0f;
    // Degrees per second.
    float turnSpeed = 540.0f;

    void Update() override;
};
