#pragma once

#include "engine/core/Math.h"
#include "framework/GameSystemWithScreen.h"
#include "model/EUpgrade.h"
#include "model/UpgradeConfig.h"
#include "ui/GameUIScreen.h"

// Turns the HUD joystick's direction into the vehicle's velocity and facing
// every physics step. The vehicle moves along its current facing; the facing
// turns to the stick after the velocity is set, so a turn reaches the
// velocity one step late. Speed grows with the PlayerSpeed upgrade and drops
// with GameData's complexityModifier.
class PlayerMovementSystem : public GameSystemWithScreen<GameUIScreen> {
    VERDANT_OBJECT(PlayerMovementSystem, GameSystemWithScreen<GameUIScreen>)

    PlayerMovementSystem() = default;
    PlayerMovementSystem(const PlayerMovementSystem& other) = default;

    void OnInit() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

    // The PlayerSpeed curve.
    engine::Ref<UpgradeConfig> speedConfig;
    // World units per second at factor 1.
    float baseMoveSpeed = 6.0f;
    // Turn gradually (true) or face the stick at once (false).
    bool needRotateTowards = false;
    // Radians per second when turning gradually.
    float rotateSpeed = 6.0f;
    // Set in the last physics step; 0 while standing.
    float speed = 0.0f;
    // The current PlayerSpeed factor; 0 until initialised.
    float speedModifier = 0.0f;

private:
    void Move(engine::Vector2 joystickDirection, float deltaTime);
    void UpdateAnimation(bool canMove);
    void CheckSpeedModifier(EUpgrade upgradeType);
    void ReadSpeedModifier();
    engine::Vector2 JoystickDirection() const;
};
