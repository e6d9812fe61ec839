/*
 * Turns the scene subtree under a component into a GameState. CreateState gathers the subtree's
 * systems, builds the state from them and keeps it, then refreshes the names shown in the
 * inspector. GetState goes through CreateState only while nothing is kept.
 */
#include "framework/GameStateComponent.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "framework/GameSystem.h"

// `id` is known to data files as "ID": a component's "id" key is its
// reference id there.
VERDANT_DEFINE(GameStateComponent) {
    type.Field("ID", &GameStateComponent::id)
        .Field("useAdditionalStates", &GameStateComponent::useAdditionalStates)
        .Field("additionalStatesInTheBegining", &GameStateComponent::additionalStatesInTheBegining)
        .Field("additionalStatesInTheEnd", &GameStateComponent::additionalStatesInTheEnd)
        .Field("systemNames", &GameStateComponent::systemNames)
        .Property("UseAdditionalStates", &GameStateComponent::UseAdditionalStates);
}

// The fields are copied by hand so that `state` stays empty; a new declared field must be added
// here or copies lose it.
GameStateComponent::GameStateComponent(const GameStateComponent& other)
    : Component(other),
      id(other.id),
      useAdditionalStates(other.useAdditionalStates),
      additionalStatesInTheBegining(other.additionalStatesInTheBegining),
      additionalStatesInTheEnd(other.additionalStatesInTheEnd),
      systemNames(other.systemNames) {}

std::shared_ptr<GameState> GameStateComponent::CreateState() {
    GameState::SystemList systems;
    if (GetGameObject()) GetSystemsRecursively(systems, *GetGameObject());
    // A repeated call replaces the kept state, and the earlier one lives on only while someone
    // else shares it.
    state = std::make_shared<GameState>(id, systems);
    DisplaySystemsInInspector(systems);
    return state;
}

std::shared_ptr<GameState> GameStateComponent::GetState() {
    if (!state) CreateState();
    return state;
}

void GameStateComponent::GetSystemsRecursively(GameState::SystemList& systems, const engine::GameObject& target) {
    if (!target.IsActiveSelf()) return;
    // Adding before descending fixes the order: A with children B and C, where B has child D,
    // gives A, B, D, C.
    if (GameSystem* system = target.GetComponent<GameSystem>()) systems.emplace_back(system);
    for (engine::Transform* child : target.GetTransform()->Children())
        GetSystemsRecursively(systems, *child->GetGameObject());
}

void GameStateComponent::DisplaySystemsInInspector(const GameState::SystemList& systems) {
    systemNames.clear();
    for (auto& ref : systems)
        if (GameSystem* s = ref.Get()) systemNames.push_back(s->GetType().Name());
}
