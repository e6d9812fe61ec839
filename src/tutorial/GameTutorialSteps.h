#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Object.h"
#include "model/EUpgrade.h"
#include "model/EUpgradeButton.h"
#include "tutorial/GameTutorialStep.h"

class UpgradesUIScreen;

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

// A guided purchase in the open upgrades window: brings the tab forward,
// shows the hint over the card's buy button and grants the money to pay for
// it (through the record's money, which bounds it; not saved here). A tap on
// that upgrade completes the step whether or not the purchase goes through;
// taps on others are ignored. A player who closes the window first is shown
// the way back to the upgrade pad.
class BuyUpgradeTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(BuyUpgradeTutorialStep, GameTutorialStep)

    EUpgradeButton needOpenHolderType = EUpgradeButton::Factory;
    EUpgrade needBuyUpgradeType = EUpgrade::PlayerSpeed;
    int32_t index = 0;
    int32_t moneyCount = 0;
    std::string tutorialEventKey;
    // Set at begin.
    engine::Ref<UpgradesUIScreen> upgradesScreen;

protected:
    void OnBegin() override;
    void OnComplete() override;
};

// Hides every hint of the upgrades window and closes it with its animation;
// completes at once, inside its own begin.
class CloseUpgradesTutorialStep : public GameTutorialStep {
    VERDANT_OBJECT(CloseUpgradesTutorialStep, GameTutorialStep)

    // The hint index that hides them all (past any window's hints).
    static constexpr int32_t kNoHint = 10;

protected:
    void OnBegin() override;
    void OnComplete() override {}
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
