/*
 * Turns the joystick's direction into a step and a turn of one transform each frame. Nothing is
 * carried over between frames: position and rotation are read from the transform and written back.
 */
#include "demos/DemoMover.h"

#include <algorithm>

#include "engine/types/FieldReaders.h"
#include "engine/core/Time.h"

VERDANT_DEFINE(DemoMover) {
    type.Field("joystick", &DemoMover::joystick)
        .Field("target", &DemoMover::target)
        .Field("speed", &DemoMover::speed)
        .Field("bounds", &DemoMover::bounds)
        .Field("turnSpeed", &DemoMover::turnSpeed);
}

void DemoMover::Update() {
    const engine::Joystick* stick = joystick.Get();
    engine::Transform* moved = target ? target.Get() : GetTransform();
    if (!stick || !moved) return;
    const engine::Vector2 direction = stick->Direction();
    // A stick at rest has no heading to look along, so the last rotation is kept.
    if (direction == engine::Vector2(0.0f)) return;
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 heading(direction.x, 0.0f, direction.y);
    // The stick's length scales the step: half push at speed 3 covers 1.5 units a second.
    engine::Vector3 position = moved->GetPosition() + heading * (speed * dt);
    // Each axis is clamped by itself, so a diagonal push at the edge still slides along it.
    position.x = std::clamp(position.x, -bounds, bounds);
    position.z = std::clamp(position.z, -bounds, bounds);
    moved->SetPosition(position);
    // At 540 degrees a second, a 0.02 s frame turns at most 10.8 degrees.
    moved->SetRotation(engine::RotateTowards(moved->GetRotation(), engine::LookRotation(heading), turnSpeed * dt));
}
