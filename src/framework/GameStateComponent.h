#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"

// Declares a game state in the scene: the systems of the state are the
// system objects of this object's subtree.
class GameStateComponent : public engine::Component {
    VERDANT_OBJECT(GameStateComponent, engine::Component)

    GameStateComponent() = default;
    // A copy declares the same state but has not built one.
    GameStateComponent(const GameStateComponent& other);

    GameStateID ID() const { return id; }
    bool UseAdditionalStates() const { return useAdditionalStates; }
    const std::vector<GameStateID>& AdditionalStatesInTheBegining() const { return additionalStatesInTheBegining; }
    const std::vector<GameStateID>& AdditionalStatesInTheEnd() const { return additionalStatesInTheEnd; }

    // Builds a new state from the subtree as it is now and keeps it.
    std::shared_ptr<GameState> CreateState();
    // The kept state, built first if there is none.
    std::shared_ptr<GameState> GetState();

    // Appends the systems of `target`'s subtree in depth-first pre-order,
    // `target` first: at most one system per object (its first), and an
    // object inactive by its own flag hides its whole subtree.
    static void GetSystemsRecursively(GameState::SystemList& systems, const engine::GameObject& target);
    // Shows the state's systems by short class name.
    void DisplaySystemsInInspector(const GameState::SystemList& systems);

    // Data files set it as "ID" (their "id" key names the component).
    GameStateID id = GameStateID::Loading;
    bool useAdditionalStates = false;
    // States whose systems run before this state's own, then after them.
    std::vector<GameStateID> additionalStatesInTheBegining;
    std::vector<GameStateID> additionalStatesInTheEnd;
    // Read-only view, filled when the state is built.
    std::vector<std::string> systemNames;

private:
    std::shared_ptr<GameState> state;
};
