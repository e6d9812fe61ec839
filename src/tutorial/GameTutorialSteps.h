#pragma once

#include <cstdint>
#include <string>

#include "tutorial/GameTutorialStep.h"

// The game's tutorial steps. Each points the arrow where the player must go,
// sends its analytics event and completes when a game event shows the
// player did what was asked. The tutorial itself (which steps, in which
// nodes, with which event names) is data: assets/config/tutorial.json.

// Drive into the factory's zone.
class FactoryTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(FactoryTutorialStep, GameTutorialStep)

    std::string tutorialStartedEventKey;
    std::string tutorialEventKey;

protected:
    void OnBegin() override;
    void OnComplete() override { StopListening(); }
};

// Lay until the vehicle carries nothing. The stack at begin is not looked
// at: the step waits for a change that leaves it empty.
class WaitEmptyStackTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(WaitEmptyStackTutorialStep, GameTutorialStep)

protected:
    void OnBegin() override;
    void OnComplete() override { StopListening(); }
};

// Lay a first point of grass.
class GrassTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(GrassTutorialStep, GameTutorialStep)

    std::string tutorialEventKey;

protected:
    void OnBegin() override;
    void OnComplete() override;
};

// Earn the level's second star (index 1).
class StarsWaitTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(StarsWaitTutorialStep, GameTutorialStep)

protected:
    void OnBegin() override;
    void OnComplete() override { StopListening(); }
};

// Drive into the upgrade zone.
class UpgradesTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(UpgradesTutorialStep, GameTutorialStep)

    std::string tutorialEventKey;

protected:
    void OnBegin() override;
    void OnComplete() override;
};

// Drive into the map zone; the end of the tutorial.
class MapTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(MapTutorialStep, GameTutorialStep)

    std::string tutorialEventKey;
    std::string tutorialEndedEventKey;

protected:
    void OnBegin() override;
    void OnComplete() override;
};
