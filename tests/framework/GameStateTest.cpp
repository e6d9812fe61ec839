/*
 * Checks how a game state sorts its systems into one list per callback and then runs those lists.
 * Systems are gathered from a tree of game objects, a GameState is built from them, and a Step
 * lets its per-frame lists fill; the tests then call the state's run methods and compare the
 * shared journal with the expected order of callbacks. States joined before or after a state take
 * part in its init, its frames and its game start and end, but not in its enter and exit.
 */
#include "framework/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FrameworkTestScene.h"
#include "framework/GameStateComponent.h"

using namespace verdant::test;
using Journal_t = std::vector<std::string>;

namespace verdant::test {

class StateInitOnlySystem : public GameSystem {
    VERDANT_OBJECT(StateInitOnlySystem, GameSystem)
    void OnInit() override { Note(*this, "OnInit"); }
};
VERDANT_DEFINE(StateInitOnlySystem) {}

// The override sits here so that StateInheritingSystem can inherit it: the lookup must also count
// an override found between GameSystem and the concrete class.
class StateUpdatingBaseSystem : public GameSystem {
    VERDANT_OBJECT(StateUpdatingBaseSystem, GameSystem)
    void OnUpdate() override { Note(*this, "OnUpdate"); }
};
VERDANT_DEFINE(StateUpdatingBaseSystem) {}

// Declares nothing: its OnUpdate comes from the intermediate class.
class StateInheritingSystem : public StateUpdatingBaseSystem {
    VERDANT_OBJECT(StateInheritingSystem, StateUpdatingBaseSystem)
};
VERDANT_DEFINE(StateInheritingSystem) {}

// Overrides nothing, so it must end up in none of the lists.
class StateIdleSystem : public GameSystem {
    VERDANT_OBJECT(StateIdleSystem, GameSystem)
};
VERDANT_DEFINE(StateIdleSystem) {}

}  // namespace verdant::test

namespace {

struct GameStateTest : FrameworkFixture {
    // Uses GameStateComponent's own tree walk, so the system of a parent object comes before those
    // of its children in the list.
    GameState::SystemList SystemsOf(GameObject* object) {
        GameState::SystemList list;
        GameStateComponent::GetSystemsRecursively(list, *object);
        return list;
    }

    // The names of the lists of `data` that hold `system`.
    static std::vector<std::string> ListsHolding(const GameState::Data& data, const GameSystem* system) {
        // A new callback list in GameState::Data needs a row here, and the count of nine expected
        // further down must follow.
        const std::pair<const char*, const GameState::SystemList*> lists[] = {
            {"GameStarting", &data.GameStartingSystems}, {"StateEntering", &data.StateEnteringSystems},
            {"Initing", &data.InitingSystems},           {"Updating", &data.UpdatingSystems},
            {"LateUpdating", &data.LateUpdatingSystems}, {"FixedUpdating", &data.FixedUpdatingSystems},
            {"Ticking", &data.TickingSystems},           {"StateExiting", &data.StateExitingSystems},
            {"GameEnding", &data.GameEndingSystems}};
        std::vector<std::string> out;
        // A system that sits twice in one list gives that name twice, so the exact comparisons
        // also catch duplicates.
        for (auto& [name, list] : lists)
            for (auto& ref : *list)
                if (ref.Get() == system) out.push_back(name);
        return out;
    }
};

TEST_F(GameStateTest, ListsHoldExactlyTheSystemsWhoseClassOverridesTheCallback) {
    GameObject* root = engine::CreateGameObject("state");
    auto* initOnly = AddSystem<StateInitOnlySystem>(root, "initOnly");
    auto* inheriting = AddSystem<StateInheritingSystem>(root, "inheriting");
    auto* idle = AddSystem<StateIdleSystem>(root, "idle");
    auto* all = AddSystem<RecorderSystem<1>>(root, "all");
    GameState state(GameStateID::Game, SystemsOf(root));
    Step();  // the deferred step

    ASSERT_TRUE(state.data.FrameListsReady());
    EXPECT_EQ(ListsHolding(state.data, initOnly), std::vector<std::string>{"Initing"});
    EXPECT_EQ(ListsHolding(state.data, inheriting), std::vector<std::string>{"Updating"});
    EXPECT_TRUE(ListsHolding(state.data, idle).empty());
    // RecorderSystem overrides each of the nine callbacks, so it appears once per list.
    EXPECT_EQ(ListsHolding(state.data, all).size(), 9u);
    EXPECT_TRUE(GameState::Data::IsOverride(*inheriting, "OnUpdate"));
    EXPECT_FALSE(GameState::Data::IsOverride(*inheriting, "OnLateUpdate"));
    EXPECT_FALSE(GameState::Data::IsOverride(*idle, "OnInit"));
}

TEST_F(GameStateTest, PerFrameListsStayEmptyUntilTheNextFrame) {
    GameObject* root = engine::CreateGameObject("state");
    AddSystem<RecorderSystem<1>>(root, "all");
    // Comes before the state is built, so it cannot count as the frame after which the per-frame
    // lists fill.
    Step();
    GameState state(GameStateID::Game, SystemsOf(root));

    // Enter and one-time lists are ready at once; the per-frame ones are not.
    EXPECT_EQ(state.data.InitingSystems.size(), 1u);
    EXPECT_EQ(state.data.StateEnteringSystems.size(), 1u);
    EXPECT_TRUE(state.data.UpdatingSystems.empty());
    EXPECT_TRUE(state.data.LateUpdatingSystems.empty());
    EXPECT_TRUE(state.data.FixedUpdatingSystems.empty());
    EXPECT_TRUE(state.data.TickingSystems.empty());
    // The run methods may be called before the lists are ready: they find them empty and call
    // nothing.
    state.RunFrame();
    state.RunLateFrame();
    state.RunPhysicsStep();
    EXPECT_TRUE(Journal().empty());

    Step();
    state.RunFrame();
    state.RunLateFrame();
    state.RunPhysicsStep();
    EXPECT_EQ(Journal(), (Journal_t{"all.OnUpdate", "all.OnLateUpdate", "all.OnFixedUpdate"}));
    // Listed, but no pass calls it.
    EXPECT_EQ(state.data.TickingSystems.size(), 1u);
}

TEST_F(GameStateTest, SubStatesRunAroundTheOwnSystemsAndShareInitButNotEnter) {
    GameObject* a = engine::CreateGameObject("A");
    AddSystem<RecorderSystem<1>>(a, "a");
    GameObject* own = engine::CreateGameObject("S");
    AddSystem<RecorderSystem<2>>(own, "s");
    GameObject* b = engine::CreateGameObject("B");
    AddSystem<RecorderSystem<3>>(b, "b");
    GameObject* x = engine::CreateGameObject("X");
    AddSystem<RecorderSystem<4>>(x, "x");
    GameState stateA(GameStateID::Menu, SystemsOf(a));
    GameState stateS(GameStateID::Game, SystemsOf(own));
    GameState stateB(GameStateID::Pause, SystemsOf(b));
    GameState stateX(GameStateID::Shop, SystemsOf(x));
    stateA.JoinStates({&stateX}, {});  // not expanded into S
    // S now has A before it and B after it, which gives the order a, s, b in the passes below.
    stateS.JoinStates({&stateA}, {&stateB});
    Step();

    // The first entry runs the outstanding inits of A, S and B in that order, and then only the
    // enter of S itself.
    stateS.EnterState(GameStateID::Game);
    EXPECT_EQ(Journal(), (Journal_t{"a.OnInit", "s.OnInit", "b.OnInit", "s.OnStateEnter"}));
    Journal().clear();
    // The inits were used up by the first entry, so only the enter is repeated.
    stateS.EnterState(GameStateID::Game);
    EXPECT_EQ(Journal(), Journal_t{"s.OnStateEnter"});
    Journal().clear();

    stateS.RunFrame();
    stateS.RunLateFrame();
    stateS.RunPhysicsStep();
    EXPECT_EQ(Journal(), (Journal_t{"a.OnUpdate", "s.OnUpdate", "b.OnUpdate", "a.OnLateUpdate", "s.OnLateUpdate",
                                    "b.OnLateUpdate", "a.OnFixedUpdate", "s.OnFixedUpdate", "b.OnFixedUpdate"}));
    Journal().clear();

    stateS.ExitState(GameStateID::Game);
    EXPECT_EQ(Journal(), Journal_t{"s.OnStateExit"});
    Journal().clear();

    // Another state's id is not this state's business.
    stateS.EnterState(GameStateID::Menu);
    stateS.ExitState(GameStateID::Pause);
    EXPECT_TRUE(Journal().empty());
    // A's own first entry finds its init already done.
    stateA.EnterState(GameStateID::Menu);
    // X's init runs because X is joined before A. The init of a is missing because entering S has
    // already run it.
    EXPECT_EQ(Journal(), (Journal_t{"x.OnInit", "a.OnStateEnter"}));
}

TEST_F(GameStateTest, OneTimeCallbacksRunOncePerSystemAcrossSharingStates) {
    GameObject* a = engine::CreateGameObject("A");
    AddSystem<RecorderSystem<1>>(a, "a");
    GameObject* own = engine::CreateGameObject("S");
    AddSystem<RecorderSystem<2>>(own, "s");
    GameState stateA(GameStateID::Menu, SystemsOf(a));
    GameState stateS(GameStateID::Game, SystemsOf(own));
    stateS.JoinStates({&stateA}, {});

    // This call starts both a and s. A's own start then finds its system already served, the two
    // ends go the same way, and the last start adds nothing.
    stateS.GameStart();
    stateA.GameStart();
    stateS.GameEnd();
    stateA.GameEnd();
    stateS.GameStart();
    EXPECT_EQ(Journal(), (Journal_t{"a.OnGameStart", "s.OnGameStart", "a.OnGameEnd", "s.OnGameEnd"}));
    // Running the one-time callbacks through S also empties the list held by A, which is how each
    // system gets the call once.
    EXPECT_TRUE(stateA.data.GameStartingSystems.empty());
    EXPECT_TRUE(stateS.data.GameEndingSystems.empty());
}

TEST_F(GameStateTest, SystemsComeFromActiveObjectsOfTheSubtreeInPreOrder) {
    GameObject* root = engine::CreateGameObject("state");
    GameObject* first = engine::CreateGameObject("first", root->GetTransform());
    first->AddComponent<RecorderSystem<1>>();
    first->AddComponent<RecorderSystem<2>>();  // only the first system of an object counts
    AddSystem<StateInitOnlySystem>(first, "nested");
    GameObject* hidden = engine::CreateGameObject("hidden", root->GetTransform());
    // Inactivity counts for the whole subtree, so the system on the object below is left out
    // although its own flag is active.
    hidden->SetActive(false);
    GameObject* below = engine::CreateGameObject("below", hidden->GetTransform());
    below->AddComponent<StateIdleSystem>();  // active by its own flag, but under an inactive parent
    AddSystem<StateInheritingSystem>(root, "last");
    // Added last yet expected first, as the order follows the tree and not the order of creation.
    root->AddComponent<RecorderSystem<3>>();  // the state object itself comes first

    GameStateComponent* declaration = root->AddComponent<GameStateComponent>();
    std::shared_ptr<GameState> state = declaration->CreateState();

    EXPECT_EQ(declaration->systemNames, (std::vector<std::string>{"RecorderSystem<3>", "RecorderSystem<1>",
                                                                  "StateInitOnlySystem", "StateInheritingSystem"}));
    EXPECT_EQ(state->Systems().size(), 4u);
    // CreateState keeps what it returns, so GetState gives the same object and not a copy.
    EXPECT_EQ(declaration->GetState(), state);
    EXPECT_NE(declaration->CreateState(), state) << "CreateState always builds a new state";
}

TEST_F(GameStateTest, DestroyedSystemsAreSkipped) {
    GameObject* root = engine::CreateGameObject("state");
    auto* gone = AddSystem<RecorderSystem<1>>(root, "gone");
    AddSystem<RecorderSystem<2>>(root, "kept");
    GameState state(GameStateID::Game, SystemsOf(root));
    Step();
    // The state was built with this system in its lists, so each pass has to check its references
    // before a call.
    engine::DestroyImmediate(gone->GetGameObject());

    state.RunFrame();
    state.EnterState(GameStateID::Game);
    // The update comes before the init because RunFrame does not wait for the state to be entered.
    EXPECT_EQ(Journal(), (Journal_t{"kept.OnUpdate", "kept.OnInit", "kept.OnStateEnter"}));
}

}  // namespace
