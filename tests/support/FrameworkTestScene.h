#pragma once

// A small scene kit for the framework tests: systems that write their
// callbacks into a journal, a test-only player-record installer, and a
// fixture that builds Bootstrap, the game-state installer and state objects.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/GameSystem.h"
#include "framework/InjectionsInstaller.h"
#include "framework/Installer.h"
#include "framework/PlayerData.h"

namespace verdant::test {

// Every callback of every recording system, as "<object>.<callback>".
std::vector<std::string>& Journal();
void Note(const engine::Component& who, const char* what);

// Overrides all nine callbacks. N only makes distinct classes: a scene holds
// one system per class.
template <int N>
class RecorderSystem : public GameSystem {
    VERDANT_OBJECT_TEMPLATE(RecorderSystem, GameSystem, Name())

    void OnGameStart() override { Note(*this, "OnGameStart"); }
    void OnStateEnter() override { Note(*this, "OnStateEnter"); }
    void OnInit() override { Note(*this, "OnInit"); }
    void OnUpdate() override { Note(*this, "OnUpdate"); }
    void OnLateUpdate() override { Note(*this, "OnLateUpdate"); }
    void OnFixedUpdate() override { Note(*this, "OnFixedUpdate"); }
    void OnCustomTick() override { Note(*this, "OnCustomTick"); }
    void OnStateExit() override { Note(*this, "OnStateExit"); }
    void OnGameEnd() override { Note(*this, "OnGameEnd"); }

    PlayerData* Player() const { return player.Get(); }
    GameConfig* Config() const { return config.Get(); }
    GameData* Game() const { return game.Get(); }

private:
    static const char* Name() {
        static const std::string name = "RecorderSystem<" + std::to_string(N) + ">";
        return name.c_str();
    }
};

template <int N>
void RecorderSystem<N>::Describe(engine::TypeBuilder<RecorderSystem<N>>&) {}

// Asks Bootstrap for a change to each of `changeTo` from its OnStateEnter
// (only at the first entry when `once`), noting "OnStateEnter" first.
class StateChangingSystem : public GameSystem {
    VERDANT_OBJECT(StateChangingSystem, GameSystem)

    void OnStateEnter() override;
    void OnStateExit() override { Note(*this, "OnStateExit"); }

    std::vector<GameStateID> changeTo;
    bool once = true;

private:
    bool entered = false;
};

// Appends a fresh player record owned by the installer (Order 2).
class TestPlayerDataInstaller : public Installer {
    VERDANT_OBJECT(TestPlayerDataInstaller, Installer)

    int32_t Order() const override { return 2; }
    void Process() override;

    std::shared_ptr<PlayerData> record;
};

struct FrameworkFixture : testing::Test {
    using GameObject = engine::GameObject;

    FrameworkFixture() { Journal().clear(); }

    // Bootstrap, a game-state installer and (unless told otherwise) the
    // test player-data installer and the injection installer, on objects of
    // their own.
    Bootstrap* AddBootstrap(std::vector<GameStateID> launch, bool withPlayer = true);
    GameObject* AddState(GameStateID id, const std::string& name, engine::Transform* parent = nullptr);
    template <class S>
    S* AddSystem(engine::GameObject* parent, const std::string& name) {
        return engine::CreateGameObject(name, parent->GetTransform())->AddComponent<S>();
    }
    // Runs one frame of 0.02 s (exactly one physics step).
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.02f);
    }

    engine::Engine engine;
    Bootstrap* bootstrap = nullptr;
    GameStateInstaller* stateInstaller = nullptr;
    TestPlayerDataInstaller* playerInstaller = nullptr;
};

}  // namespace verdant::test
