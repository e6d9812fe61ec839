#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"
#include "framework/Installer.h"

class Bootstrap;
class GameStateComponent;

// The first start-up step (Order 1): builds a GameState from every active
// GameStateComponent, registers them in a new state machine, lets states
// borrow other states' systems, and hands the machine and the launch
// sequence to Bootstrap.
class GameStateInstaller : public Installer {
    VERDANT_OBJECT(GameStateInstaller, Installer)

    GameStateInstaller() = default;
    GameStateInstaller(const GameStateInstaller& other);

    int32_t Order() const override { return 1; }
    void Process() override;

    // true: launch gameStatesOrder; false: launch only firstGameState.
    bool useArray = false;
    GameStateID firstGameState = GameStateID::Loading;
    std::vector<GameStateID> gameStatesOrder;

    // The machine built by Process (shared with Bootstrap).
    std::shared_ptr<GameStateMachine> fsm;

private:
    using StateMap = std::map<GameStateID, std::shared_ptr<GameState>>;

    void InitializeFSM(const std::vector<GameStateComponent*>& setupers, const StateMap& statesDictionary,
                       Bootstrap& bootstrap);
    [[nodiscard]] bool HandleSharedStates(const std::vector<GameStateComponent*>& setupers, Bootstrap& bootstrap);
    void SubscribeStateToEvents(const std::shared_ptr<GameState>& state, Bootstrap& bootstrap);
    // Last member, so the callbacks go before anything they use.
    engine::SubscriptionList subscriptions;
};
