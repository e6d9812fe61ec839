#pragma once

#include <cstdint>

#include "framework/GameSystem.h"

// Prepares each run once the framework has started it: the first-launch
// bookkeeping, an optional money grant at every start, and GameData's
// references to the scene's vehicle, tutorial arrow, factory, upgrade zone,
// map zone and grass controller. Its object must come first in its state's
// subtree, so that its OnInit runs before the systems that read them.
class LoadingSystem : public GameSystem {
    VERDANT_OBJECT(LoadingSystem, GameSystem)

    LoadingSystem() = default;
    LoadingSystem(const LoadingSystem& other) = default;

    void OnInit() override;

    // Grant moneyToAdd at every start (not saved here: the next save carries it).
    bool needAdd = false;
    int32_t moneyToAdd = 100;
};
