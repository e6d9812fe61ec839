#pragma once

#include "framework/GameSystemWithScreen.h"
#include "model/EUpgrade.h"
#include "ui/GameUIScreen.h"

// Wires the vehicle's stack to the game: sets it up, keeps the HUD capacity
// bar, the drawing permission and the roller's work effects in step with the
// load, and grows the stack when a stack upgrade is bought.
class StackSystem : public GameSystemWithScreen<GameUIScreen> {
    VERDANT_OBJECT(StackSystem, GameSystemWithScreen<GameUIScreen>)

    StackSystem() = default;
    StackSystem(const StackSystem& other) = default;

    void OnInit() override;

    // After every push and pop on the vehicle's stack: canDraw follows the
    // load, the bar shows it, the roller's effects show while rolls are
    // carried, and an empty vehicle always drives at full speed.
    void UpdateValues();
    void StackUpgraded(EUpgrade type);
};
