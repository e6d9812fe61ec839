/*
 * Drives the vehicle's looping tweens: Start builds them, and SetMove plays or pauses the wheel
 * spins when `isMoving` flips.
 */
#include "components/PlayerModelComponent.h"

#include "engine/types/FieldReaders.h"
#include "engine/tween/Tweens.h"

VERDANT_DEFINE(PlayerModelComponent) {
    type.Field("model", &PlayerModelComponent::model)
        .Field("wheels", &PlayerModelComponent::wheels)
        .Property("isMoving", &PlayerModelComponent::IsMoving)
        .Method("SetMove", &PlayerModelComponent::SetMove);
}

namespace {
constexpr float kWheelThreshold = 0.1f;
}

PlayerModelComponent::PlayerModelComponent(const PlayerModelComponent& other)
    : engine::Component(other), model(other.model), wheels(other.wheels) {}

void PlayerModelComponent::Start() {
    // Height swings between its starting value and 0.9, taking 0.3 seconds each way.
    if (engine::Transform* breathing = model.Get())
        engine::Tweens::Scale(breathing, engine::Vector3(1.0f, 0.9f, 1.0f), 0.3f).SetLoops(-1, engine::LoopType::Yoyo);
    wheelTweens.clear();
    wheelTweens.reserve(wheels.size());
    for (auto& wheel : wheels) {
        if (!wheel) continue;
        // Each loop adds a full turn to the one before, so a wheel turns once a second without
        // snapping back.
        engine::Tween spin =
            engine::Tweens::LocalRotate(wheel.Get(), {360.0f, 0.0f, 0.0f}, 1.0f, engine::RotateMode::Beyond360)
                .SetLoops(-1, engine::LoopType::Incremental);
        spin.Pause();
        wheelTweens.push_back(spin);
    }
    // SetMove may have run before the tweens existed and set only the flag, so the spins catch up
    // here.
    if (isMoving)
        for (auto& spin : wheelTweens) spin.Play();
}

void PlayerModelComponent::SetMove(float speed) {
    // Testing the flag too means the tweens are touched only on a change, not on every call.
    if (speed > kWheelThreshold && !isMoving) {
        isMoving = true;
        for (auto& spin : wheelTweens) spin.Play();
    } else if (speed < kWheelThreshold && isMoving) {
        isMoving = false;
        for (auto& spin : wheelTweens) spin.Pause();
    }
}
