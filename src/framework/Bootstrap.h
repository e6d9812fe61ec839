#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "framework/GameConfig.h"
#include "framework/GameData.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"
#include "framework/PlayerData.h"
#include "framework/Singleton.h"

class GameSystem;

// The one framework object of a scene: it starts the game and then forwards
// every frame, late frame pass and physics step to the current game state.
//
// Start-up (start-up order 500, after every ordinary object):
//   1. `config`, then a new GameData, are appended to itemsToInject (which
//      already holds what earlier objects added, e.g. the UI screens).
//   2. Every active game system is collected by its concrete class.
//   3. Every active installer runs, by ascending Order (stable).
//   4. GameData and PlayerData are picked from itemsToInject (the first
//      element of exactly that class); an installer must have appended the
//      player record.
//   5. GamePreStartEvent (injection), GameStartEvent (OnGameStart).
//   6. The launch states are entered one after another.
// A configuration error (two systems of one class, two states with one id, a
// missing state or player record) stops start-up: it is logged naming the
// class or id, the frame passes stay idle and the engine is asked to quit
// with a non-zero status. An error reported before Bootstrap's own start-up
// (by an object of a lower start-up order) keeps that start-up from running.
class Bootstrap : public Singleton<Bootstrap> {
    VERDANT_OBJECT(Bootstrap, Singleton<Bootstrap>)

    Bootstrap() = default;
    Bootstrap(const Bootstrap&) = delete;
    Bootstrap& operator=(const Bootstrap&) = delete;
    ~Bootstrap() override;

    // Set in the scene; handed to every system as `config`.
    engine::Ref<GameConfig> config;
    // Set by the game-state installer.
    std::vector<GameStateID> launchStates;
    std::shared_ptr<GameStateMachine> fsm;
    // What injection hands to the systems' fields. Weak: each object has a
    // long-lived owner (the scene, the asset database, this Bootstrap for
    // GameData, the player-data installer for PlayerData).
    std::vector<engine::Ref<engine::Object>> itemsToInject;

    engine::Event<> GamePreStartEvent;
    engine::Event<> GameStartEvent;
    engine::Event<> GameEndEvent;
    engine::Event<> SaveEvent;
    engine::Event<GameStateID> StateEnterEvent;
    engine::Event<GameStateID> StateExitEvent;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Raises StateExitEvent(current id) and leaves the current state (if
    // any), enters `id`, then raises StateEnterEvent(id). Changing to the
    // current state exits and re-enters it. An id without a state is a
    // configuration error (see FailConfiguration) and changes nothing.
    // A change asked for while one runs (by a system's OnStateEnter, say)
    // waits until the running one has finished, then runs; several run in
    // the order asked. More than kMaxChainedChanges in a row, each asked
    // for by the one before, is a configuration error (states that keep
    // changing into each other).
    void ChangeGameState(GameStateID id);
    static constexpr int kMaxChainedChanges = 64;
    // Raises GameEndEvent, then SaveEvent (so what OnGameEnd changed is
    // saved), then asks the engine to load scene `sceneIndex`; the load
    // replaces this scene, Bootstrap included, at the end of the frame.
    void GameRestart(int32_t sceneIndex);
    // Raises SaveEvent: the player record is written.
    void SaveGame();

    // The system whose concrete class is exactly T. A class the scene has no
    // system of is a configuration error in every build (FailConfiguration,
    // naming the class): the answer is then null, and the caller returns.
    template <class T>
    [[nodiscard]] T* GetSystem() const {
        GameSystem* found = FindSystem(T::StaticType());
        if (!found) ReportMissingSystem(T::StaticType());
        return static_cast<T*>(found);
    }
    // Null when the scene has no system of exactly that class.
    GameSystem* FindSystem(const engine::TypeInfo& type) const;
    // Every game system, in scene order.
    const std::vector<engine::Ref<GameSystem>>& Systems() const { return systemList; }

    GameState* CurrentState() const { return currentState.get(); }
    GameState* LastState() const { return lastState.get(); }
    // Loading (the default id) while there is no current / last state.
    GameStateID GetCurrentGamestateID() const;
    GameStateID GetLastGamestateID() const;

    PlayerData* GetPlayerData() const { return playerData.Get(); }
    GameData* GetGameData() const { return gameData.Get(); }

    // Reports a configuration error: logs it, stops the game loop of this
    // scene and asks the engine to quit with status 1. The first message is
    // kept.
    void FailConfiguration(const std::string& message);
    bool HasFailed() const { return failed; }
    const std::string& FailureMessage() const { return failureMessage; }

private:
    // Stops the game: a lookup that fails is a configuration error even
    // through a const Bootstrap.
    void ReportMissingSystem(const engine::TypeInfo& type) const;
    [[nodiscard]] bool CollectSystems();
    [[nodiscard]] bool RunInstallers();
    void RunStateChange(GameStateID id);
    template <class T>
    engine::Ref<T> FirstInjected() const;

    std::unique_ptr<GameData> ownedGameData;
    engine::Ref<GameData> gameData;
    engine::Ref<PlayerData> playerData;
    std::vector<engine::Ref<GameSystem>> systemList;
    std::unordered_map<const engine::TypeInfo*, engine::Ref<GameSystem>> systems;
    std::shared_ptr<GameState> currentState;
    std::shared_ptr<GameState> lastState;
    std::string failureMessage;
    bool failed = false;
    bool changingState = false;
    std::vector<GameStateID> queuedChanges;
};

// Stops start-up with a configuration error (a scene set up wrong, named in
// the message): through the scene's Bootstrap when there is one, else by
// logging it and asking the engine to quit with status 1. Every start-up
// check of the framework reports here.
void FailConfiguration(const std::string& message);
