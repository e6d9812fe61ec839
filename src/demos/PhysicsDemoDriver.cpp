/*
 * Sets a rigid body's ground velocity from a stick direction at each physics step, leaving the
 * movement itself to the physics.
 */
#include "demos/PhysicsDemoDriver.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"

VERDANT_DEFINE(PhysicsDemoDriver) {
    type.Field("joystick", &PhysicsDemoDriver::joystick)
        .Field("direction", &PhysicsDemoDriver::direction)
        .Field("speed", &PhysicsDemoDriver::speed);
}

engine::Vector2 PhysicsDemoDriver::Direction() const {
    // A joystick that is set wins even at rest; `direction` is not consulted then.
    if (const engine::Joystick* stick = joystick.Get()) return stick->Direction();
    return direction;
}

void PhysicsDemoDriver::FixedUpdate() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) return;
    const engine::Vector2 d = Direction();
    // SetVelocity replaces all three components, so the vertical one is read first and passed
    // back; otherwise falling would stop at each step.
    const float vertical = body->GetVelocity().y;
    body->SetVelocity(engine::Vector3(d.x * speed, vertical, d.y * speed));
}
