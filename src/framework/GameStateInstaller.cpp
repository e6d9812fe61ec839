/*
 * Builds the state machine at start-up from the state components found in the scene. Process first
 * rejects duplicate ids while creating the states, then InitializeFSM registers each state and
 * subscribes it to the machine's and Bootstrap's events. Only then can HandleSharedStates resolve
 * borrowed ids, because it looks them up in the machine. Bootstrap receives the machine and the
 * launch sequence last, so a configuration failure leaves both unassigned.
 */
#include "framework/GameStateInstaller.h"

#include "engine/Engine.h"
#include "engine/scene/ObjectName.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "engine/log/Log.h"
#include "framework/GameStateComponent.h"

VERDANT_DEFINE(GameStateInstaller) {
    type.Field("useArray", &GameStateInstaller::useArray)
        .Field("firstGameState", &GameStateInstaller::firstGameState)
        .Field("gameStatesOrder", &GameStateInstaller::gameStatesOrder);
}

// Only the settings are copied; the copy starts with no machine and no subscriptions of its own.
GameStateInstaller::GameStateInstaller(const GameStateInstaller& other)
    : Installer(other),
      useArray(other.useArray),
      firstGameState(other.firstGameState),
      gameStatesOrder(other.gameStatesOrder) {}

void GameStateInstaller::Process() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap) {
        engine::Log::Error("GameStateInstaller: the scene has no Bootstrap to hand the game states to");
        return;
    }
    // With useArray false and firstGameState Menu this is {Menu}, whatever gameStatesOrder holds.
    const std::vector<GameStateID> launch = useArray ? gameStatesOrder : std::vector<GameStateID>{firstGameState};

    const std::vector<GameStateComponent*> setupers = engine::FindObjectsOfType<GameStateComponent>();
    StateMap statesDictionary;
    std::map<GameStateID, GameStateComponent*> declaredBy;
    for (GameStateComponent* setuper : setupers) {
        // On a duplicate, emplace inserts nothing and `it` points to the earlier declaration,
        // which lets the message name both objects.
        auto [it, added] = declaredBy.emplace(setuper->ID(), setuper);
        if (!added) {
            bootstrap->FailConfiguration("two game states with id " + engine::EnumName(setuper->ID()) + " (objects " +
                                         engine::ObjectName(*it->second) + " and " + engine::ObjectName(*setuper) +
                                         "); each state id is declared once");
            return;
        }
        statesDictionary.emplace(setuper->ID(), setuper->CreateState());
    }

    InitializeFSM(setupers, statesDictionary, *bootstrap);
    // Runs after the whole registration loop, since a state may borrow one whose component comes
    // later in `setupers`.
    if (!HandleSharedStates(setupers, *bootstrap)) return;

    bootstrap->launchStates = launch;
    bootstrap->fsm = fsm;
}

void GameStateInstaller::InitializeFSM(const std::vector<GameStateComponent*>& setupers,
                                       const StateMap& statesDictionary, Bootstrap& bootstrap) {
    fsm = std::make_shared<GameStateMachine>();
    for (GameStateComponent* setuper : setupers) {
        // The lookup cannot miss: Process stored one state for each component before calling this.
        const std::shared_ptr<GameState>& state = statesDictionary.at(setuper->ID());
        fsm->AddState(setuper->ID(), state);
        SubscribeStateToEvents(state, bootstrap);
    }
}

bool GameStateInstaller::HandleSharedStates(const std::vector<GameStateComponent*>& setupers, Bootstrap& bootstrap) {
    for (GameStateComponent* setuper : setupers) {
        if (!setuper->UseAdditionalStates()) continue;
        // Resolves ids to states in the order given and stops at the first undeclared one, after
        // reporting it.
        auto collect = [&](const std::vector<GameStateID>& ids, std::vector<GameState*>& out) {
            for (GameStateID id : ids) {
                GameState* borrowed = fsm->GetState(id).get();
                if (!borrowed) {
                    bootstrap.FailConfiguration("game state " + engine::EnumName(setuper->ID()) + " (object " +
                                                engine::ObjectName(*setuper) + ") borrows the systems of state " +
                                                engine::EnumName(id) + ", which no object declares");
                    return false;
                }
                out.push_back(borrowed);
            }
            return true;
        };
        // Both lists are resolved before the join, so a bad id in either leaves this state's
        // running order untouched. For state A, begin {B} and end {C} turn [A] into [B, A, C].
        std::vector<GameState*> begin;
        std::vector<GameState*> end;
        if (!collect(setuper->AdditionalStatesInTheBegining(), begin) ||
            !collect(setuper->AdditionalStatesInTheEnd(), end))
            return false;
        fsm->GetState(setuper->ID())->JoinStates(begin, end);
    }
    return true;
}

void GameStateInstaller::SubscribeStateToEvents(const std::shared_ptr<GameState>& state, Bootstrap& bootstrap) {
    // The machine and Bootstrap live as long as the scene's states; the
    // states are held weakly so that nothing here keeps a state alive.
    std::weak_ptr<GameState> weak = state;
    // Every state hears every entry and exit; EnterState and ExitState drop the ids that are not
    // their own. With three states, one entry makes three calls and one takes effect.
    subscriptions.Add(fsm->OnStateEnter.Subscribe([weak](GameStateID id) {
        if (auto s = weak.lock()) s->EnterState(id);
    }));
    subscriptions.Add(fsm->OnStateExit.Subscribe([weak](GameStateID id) {
        if (auto s = weak.lock()) s->ExitState(id);
    }));
    // A state borrowed by another is reached both by its own subscription and through the
    // borrower; its systems still start once, because GameStart empties each list before walking
    // it.
    subscriptions.Add(bootstrap.GameStartEvent.Subscribe([weak] {
        if (auto s = weak.lock()) s->GameStart();
    }));
    subscriptions.Add(bootstrap.GameEndEvent.Subscribe([weak] {
        if (auto s = weak.lock()) s->GameEnd();
    }));
}
