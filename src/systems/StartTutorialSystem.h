#pragma once

#include "framework/GameSystem.h"

// Starts the scene's tutorial when the game systems initialise.
class StartTutorialSystem : public GameSystem {
    VERDANT_OBJECT(StartTutorialSystem, GameSystem)

    StartTutorialSystem() = default;
    StartTutorialSystem(const StartTutorialSystem& other) = default;

    void OnInit() override;
};
