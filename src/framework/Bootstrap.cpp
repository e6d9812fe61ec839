/*
 * Runs a scene's start-up once and afterwards passes the engine's frame calls to the current game
 * state. Start gathers systems, lets installers fill the shared injection list, picks the data
 * records out of it and then enters the launch states. State changes go through a queue, so one
 * requested from inside another runs after it. The failed flag ties it together: once set,
 * start-up stops at its next check and the frame passes do nothing.
 */
#include "framework/Bootstrap.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/ObjectName.h"
#include "engine/types/FieldReaders.h"
#include "engine/types/TypeRegistry.h"
#include "engine/log/Log.h"
#include "framework/GameSystem.h"
#include "framework/Installer.h"

VERDANT_DEFINE(Bootstrap) {
    type.StartOrder(500)
        .Field("config", &Bootstrap::config)
        .Field("launchStates", &Bootstrap::launchStates)
        .Property("PlayerData", &Bootstrap::GetPlayerData)
        .Property("GameData", &Bootstrap::GetGameData)
        .Method("ChangeGameState", &Bootstrap::ChangeGameState)
        .Method("GameRestart", &Bootstrap::GameRestart)
        .Method("SaveGame", &Bootstrap::SaveGame);
}

Bootstrap::~Bootstrap() = default;

void Bootstrap::Start() {
    // An earlier object (the UI manager) may already have found the scene
    // misconfigured.
    if (failed) return;
    itemsToInject.emplace_back(config);
    ownedGameData = std::make_unique<GameData>();
    itemsToInject.emplace_back(ownedGameData.get());

    if (!CollectSystems() || !RunInstallers()) return;

    // The first exact match wins, so a GameData that an earlier object put in the list is chosen
    // over the one created above.
    gameData = FirstInjected<GameData>();
    playerData = FirstInjected<PlayerData>();
    if (!playerData) {
        FailConfiguration(
            "no player record (PlayerData) was added to the injection list; the scene needs a "
            "PlayerDataInstaller");
        return;
    }

    GamePreStartEvent.Raise();
    GameStartEvent.Raise();
    // ChangeGameState returns after the changes queued during it have run. With launch states A
    // and B, where entering A asks for C, the order is A, C, B.
    for (GameStateID id : launchStates) {
        ChangeGameState(id);
        if (failed) return;
    }
}

bool Bootstrap::CollectSystems() {
    for (GameSystem* system : engine::FindObjectsOfType<GameSystem>()) {
        const engine::TypeInfo* type = &system->GetType();
        // The key is the address of the type record, so lookups need that same record. A duplicate
        // leaves the map as it was and `it` points at the first system, which lets the message
        // name both objects.
        auto [it, added] = systems.emplace(type, engine::Ref<GameSystem>(system));
        if (!added) {
            FailConfiguration("two game systems of class " + type->Name() + " (objects " +
                              engine::ObjectName(*it->second) + " and " + engine::ObjectName(*system) +
                              "); a scene holds one system per class");
            return false;
        }
        systemList.emplace_back(system);
    }
    return true;
}

bool Bootstrap::RunInstallers() {
    // Weak references are held because running one installer may destroy another; the loop below
    // skips those that are gone. Sorting comes first, while all of them still exist.
    std::vector<engine::Ref<Installer>> installers;
    for (Installer* installer : engine::FindObjectsOfType<Installer>()) installers.emplace_back(installer);
    std::stable_sort(
        installers.begin(), installers.end(),
        [](const engine::Ref<Installer>& a, const engine::Ref<Installer>& b) { return a->Order() < b->Order(); });
    for (auto& installer : installers) {
        if (!installer) continue;
        installer->Process();
        if (failed) return false;
    }
    return true;
}

template <class T>
engine::Ref<T> Bootstrap::FirstInjected() const {
    // Comparing the exact type is what makes the static_cast valid; an object of a class derived
    // from T is passed over, as is an empty reference.
    for (auto& item : itemsToInject)
        if (engine::Object* o = item.Get(); o && &o->GetType() == &T::StaticType())
            return engine::Ref<T>(static_cast<T*>(o));
    return {};
}

void Bootstrap::Update() {
    if (currentState && !failed) currentState->RunFrame();
}

void Bootstrap::LateUpdate() {
    if (currentState && !failed) currentState->RunLateFrame();
}

void Bootstrap::FixedUpdate() {
    if (currentState && !failed) currentState->RunPhysicsStep();
}

void Bootstrap::ChangeGameState(GameStateID id) {
    // Checked before queuing, so an unknown id is reported at the call that asked for it and not
    // later from the queue.
    if (!fsm || !fsm->HasState(id)) {
        FailConfiguration("no game state with id " + engine::EnumName(id) +
                          " to change to; add an object with a GameStateComponent of that id");
        return;
    }
    if (changingState) {
        queuedChanges.push_back(id);
        return;
    }
    changingState = true;
    RunStateChange(id);
    // Each queued change may queue more; the list is walked by index.
    for (size_t i = 0; i < queuedChanges.size() && !failed; ++i) {
        // Entries 0 to 63 have run by now and entry 64 is refused. The queue therefore holds at
        // least 65 ids, so reading the first 8 for the message stays in range.
        if (i == static_cast<size_t>(kMaxChainedChanges)) {
            std::string chain = engine::EnumName(id);
            for (size_t k = 0; k < 8; ++k) chain += " -> " + engine::EnumName(queuedChanges[k]);
            FailConfiguration("the game state changed " + std::to_string(kMaxChainedChanges) +
                              " times in a row, each change asked for by the one before (" + chain +
                              " ...); a system changes the state whenever one is entered");
            break;
        }
        const GameStateID next = queuedChanges[i];
        RunStateChange(next);
    }
    queuedChanges.clear();
    changingState = false;
}

// Handlers of both events still see the outgoing state as current, because currentState is
// replaced last. A StateEnterEvent handler must take the new id from its argument. On the first
// change there is nothing to exit and lastState stays null.
void Bootstrap::RunStateChange(GameStateID id) {
    if (currentState) {
        StateExitEvent.Raise(currentState->ID());
        lastState = currentState;
    }
    [[maybe_unused]] const bool changed = fsm->ChangeState(id);
    StateEnterEvent.Raise(id);
    currentState = fsm->CurrentState();
}

void Bootstrap::GameRestart(int32_t sceneIndex) {
    GameEndEvent.Raise();
    SaveEvent.Raise();
    engine::Engine::Current().LoadScene(sceneIndex);
}

void Bootstrap::SaveGame() { SaveEvent.Raise(); }

GameSystem* Bootstrap::FindSystem(const engine::TypeInfo& type) const {
    auto it = systems.find(&type);
    return it == systems.end() ? nullptr : it->second.Get();
}

// The cast is valid as long as the Bootstrap object itself was not created const; only the access
// path is.
void Bootstrap::ReportMissingSystem(const engine::TypeInfo& type) const {
    const_cast<Bootstrap*>(this)->FailConfiguration("GetSystem: the scene has no active game system of class " +
                                                    type.Name() + "; add one under a game state's object");
}

GameStateID Bootstrap::GetCurrentGamestateID() const { return currentState ? currentState->ID() : GameStateID{}; }

GameStateID Bootstrap::GetLastGamestateID() const { return lastState ? lastState->ID() : GameStateID{}; }

namespace {

void LogAndStop(const std::string& message) {
    engine::Log::Error("Configuration error, the game stops: " + message);
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->RequestQuit(1);
}

}  // namespace

void Bootstrap::FailConfiguration(const std::string& message) {
    if (failed) return;
    failed = true;
    failureMessage = message;
    LogAndStop(message);
}

// Without a Bootstrap there is no failed flag to set, so each such call logs its own message and
// asks for the quit again.
void FailConfiguration(const std::string& message) {
    if (Bootstrap* bootstrap = Bootstrap::Instance()) {
        bootstrap->FailConfiguration(message);
        return;
    }
    LogAndStop(message);
}
