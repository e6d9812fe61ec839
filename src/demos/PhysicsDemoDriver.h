#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class Joystick;
class Rigidbody;
}  // namespace engine

// Drives the Rigidbody on its object from a joystick, as the vehicle is
// driven: every physics step the stick's direction (x right, y up) becomes a
// velocity in the ground plane (stick x along world X, stick y along world
// Z) of `speed` metres per second at full push; the vertical velocity is
// left alone. Without a joystick, `direction` stands in for the stick.
class PhysicsDemoDriver : public engine::Component {
    VERDANT_OBJECT(PhysicsDemoDriver, engine::Component)

    engine::Ref<engine::Joystick> joystick;
    engine::Vector2 direction{0.0f};
    float speed = 4.0f;

    // The stick's direction now: the joystick's, else `direction`.
    engine::Vector2 Direction() const;

    void FixedUpdate() override;
};
