/*
 * Runs small scenes built in code through start-up, state changes, restart and lookups, and
 * compares what happened with an expected order. A test adds a Bootstrap, then states and their
 * systems, and then calls Step; the first step builds the states and enters the launch states.
 * Systems and event subscribers append to one shared journal, so callbacks and events can be
 * checked as a single sequence. A parameterised fixture does the same with broken scenes and
 * expects start-up to stop with an error naming the cause.
 */
#include "engine/core/Event.h"
#include "framework/Bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/FrameworkTestScene.h"
#include "engine/log/LogCapture.h"
#include "framework/UIManager.h"
#include "framework/UIScreen.h"

using namespace verdant::test;
using engine::EnumName;
using Journal_t = std::vector<std::string>;

namespace verdant::test {

// Changes the player record when the game ends, so the save after it can
// show whether it saw the change.
class RestartLevelBumpSystem : public GameSystem {
    VERDANT_OBJECT(RestartLevelBumpSystem, GameSystem)
    void OnGameEnd() override {
        Note(*this, "OnGameEnd");
        // The value is a marker that the restart test reads back through its save subscriber. A
        // save raised before this callback would note a different level.
        player->levelIndex = 7;
    }
};
VERDANT_DEFINE(RestartLevelBumpSystem) {}

// A screen class no scene registers.
class UnregisteredScreen : public UIScreen {
    VERDANT_OBJECT(UnregisteredScreen, UIScreen)
};
VERDANT_DEFINE(UnregisteredScreen) {}

// Looks up a system and a screen of classes the scene lacks at its first
// entry, and notes what it got back.
class MissingLookupSystem : public GameSystem {
    VERDANT_OBJECT(MissingLookupSystem, GameSystem)
    void OnInit() override {
        // No test adds RecorderSystem<9> to a scene, so this lookup has nothing to find. The
        // answer goes into the journal because OnInit runs inside Step, where the test cannot see
        // a return value.
        if (lookSystem)
            Note(*this, Bootstrap::Instance()->GetSystem<RecorderSystem<9>>() ? "got a system" : "got none");
        if (lookScreen) Note(*this, UIManager::GetUIScreen<UnregisteredScreen>() ? "got a screen" : "got none");
    }

public:
    // Both flags are read in OnInit, so a test must set them after adding the system and before
    // the first Step.
    bool lookSystem = false;
    bool lookScreen = false;
};
VERDANT_DEFINE(MissingLookupSystem) {}

}  // namespace verdant::test

namespace {

struct BootstrapTest : FrameworkFixture {
    // Writes Bootstrap's state events into the journal.
    void WatchStateEvents() {
        // Needs the bootstrap to exist, so call this after AddBootstrap. What it records depends
        // on when it is called: before the first Step it catches the launch, after it only later
        // changes.
        subscriptions.Add(
            bootstrap->StateEnterEvent.Subscribe([](GameStateID id) { Journal().push_back("enter " + EnumName(id)); }));
        subscriptions.Add(
            bootstrap->StateExitEvent.Subscribe([](GameStateID id) { Journal().push_back("exit " + EnumName(id)); }));
    }
    // Holds the subscriptions for the whole test, past the return of WatchStateEvents. As a member
    // of the derived fixture it is destroyed before the members of FrameworkFixture.
    engine::SubscriptionList subscriptions;
};

TEST_F(BootstrapTest, LaunchSequenceEntersLoadingThenLeavesItForGame) {
    // This local hides the fixture's list of the same name inside the test body. WatchStateEvents
    // still fills the member, and the pre-start subscription goes into this one.
    engine::SubscriptionList subscriptions;
    AddBootstrap({GameStateID::Loading, GameStateID::Game});
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Loading, "LoadingState"), "load");
    AddSystem<RecorderSystem<2>>(AddState(GameStateID::Game, "GameState"), "play");
    AddSystem<RecorderSystem<3>>(AddState(GameStateID::Menu, "MenuState"), "menu");
    WatchStateEvents();
    subscriptions.Add(bootstrap->GamePreStartEvent.Subscribe([] { Journal().push_back("pre-start"); }));

    Step();

    // OnGameStart reaches the systems of all three states, in the order they were added, before
    // any state is entered. OnInit waits for the first entry into a state, so "menu" has a game
    // start line and nothing more.
    EXPECT_EQ(Journal(), (Journal_t{"pre-start", "load.OnGameStart", "play.OnGameStart", "menu.OnGameStart",
                                    "load.OnInit", "load.OnStateEnter", "enter Loading", "exit Loading",
                                    "load.OnStateExit", "play.OnInit", "play.OnStateEnter", "enter Game"}));
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), GameStateID::Game);
    EXPECT_EQ(bootstrap->GetLastGamestateID(), GameStateID::Loading);
    EXPECT_EQ(bootstrap->LastState(), bootstrap->fsm->GetState(GameStateID::Loading).get());
    EXPECT_EQ(bootstrap->CurrentState(), bootstrap->fsm->GetState(GameStateID::Game).get());
    EXPECT_FALSE(bootstrap->HasFailed());
}

TEST_F(BootstrapTest, SingleLaunchStateIgnoresTheArrayAndLeavesNoLastState) {
    AddBootstrap({GameStateID::Loading, GameStateID::Menu});
    // The launch settings are read during the first Step, so they are changed here, after
    // AddBootstrap filled in the array and before the step.
    stateInstaller->useArray = false;
    stateInstaller->firstGameState = GameStateID::Game;
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Loading, "LoadingState"), "load");
    AddSystem<RecorderSystem<2>>(AddState(GameStateID::Game, "GameState"), "play");
    WatchStateEvents();

    Step();

    // Loading is in the scene, so its system hears OnGameStart, but it is not entered. With no
    // earlier state there is no exit line either.
    EXPECT_EQ(Journal(),
              (Journal_t{"load.OnGameStart", "play.OnGameStart", "play.OnInit", "play.OnStateEnter", "enter Game"}));
    EXPECT_EQ(bootstrap->LastState(), nullptr);
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), GameStateID::Game);
    // The single state ends up in the same list the array would have filled, now with one entry.
    EXPECT_EQ(bootstrap->launchStates, std::vector<GameStateID>{GameStateID::Game});
}

TEST_F(BootstrapTest, ChangingToTheCurrentStateExitsAndEntersAgainWithoutInit) {
    AddBootstrap({GameStateID::Game});
    AddSystem<RecorderSystem<2>>(AddState(GameStateID::Game, "GameState"), "play");
    Step();
    // Watching starts after the launch and the journal is cleared, so the expected list holds the
    // lines of this one change only.
    WatchStateEvents();
    Journal().clear();

    bootstrap->ChangeGameState(GameStateID::Game);

    // The exit event comes before the state's own exit callbacks, the enter
    // event after its enter callbacks.
    EXPECT_EQ(Journal(), (Journal_t{"exit Game", "play.OnStateExit", "play.OnStateEnter", "enter Game"}));
    // The state left and the state entered are the same object, so last and current agree instead
    // of last staying null.
    EXPECT_EQ(bootstrap->LastState(), bootstrap->CurrentState());
}

TEST_F(BootstrapTest, ChangesAskedForDuringAChangeRunInTheOrderAskedBeforeTheNextLaunchState) {
    AddBootstrap({GameStateID::Loading, GameStateID::Game});
    // Both requests are made while a change is still running, so they have to wait. Menu is
    // entered first, then Pause, and only then does the launch go on to Game.
    AddSystem<StateChangingSystem>(AddState(GameStateID::Loading, "LoadingState"), "load")->changeTo = {
        GameStateID::Menu, GameStateID::Pause};
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Menu, "MenuState"), "menu");
    AddSystem<RecorderSystem<2>>(AddState(GameStateID::Pause, "PauseState"), "pause");
    AddSystem<RecorderSystem<3>>(AddState(GameStateID::Game, "GameState"), "play");
    WatchStateEvents();
    Step();

    Journal_t events;
    // rfind with position 0 matches only at the start of the line, so this keeps the event lines
    // and drops callback lines such as "menu.OnStateEnter".
    for (const std::string& line : Journal())
        if (line.rfind("enter ", 0) == 0 || line.rfind("exit ", 0) == 0) events.push_back(line);
    EXPECT_EQ(events, (Journal_t{"enter Loading", "exit Loading", "enter Menu", "exit Menu", "enter Pause",
                                 "exit Pause", "enter Game"}));
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), GameStateID::Game);
    // The last state is Pause and not Loading, because the queued changes ran between the two
    // launch states.
    EXPECT_EQ(bootstrap->GetLastGamestateID(), GameStateID::Pause);

    // Later, outside any change, a change runs at once.
    Journal().clear();
    bootstrap->ChangeGameState(GameStateID::Menu);
    // Menu shows no OnInit here: it had its first entry during the launch, and initialisation is
    // not repeated.
    EXPECT_EQ(Journal(), (Journal_t{"exit Game", "play.OnStateExit", "menu.OnStateEnter", "enter Menu"}));
}

TEST_F(BootstrapTest, StatesThatKeepChangingStopTheGameWithAConfigurationError) {
    engine::LogCapture log;
    AddBootstrap({GameStateID::Loading});
    auto* changer = AddSystem<StateChangingSystem>(AddState(GameStateID::Loading, "LoadingState"), "load");
    changer->changeTo = {GameStateID::Loading};
    // With once off the system asks for Loading again on each entry, so the queue of changes would
    // never run dry without a limit.
    changer->once = false;
    Step();

    ASSERT_TRUE(bootstrap->HasFailed());
    EXPECT_NE(bootstrap->FailureMessage().find("changed 64 times in a row"), std::string::npos)
        << bootstrap->FailureMessage();
    EXPECT_NE(bootstrap->FailureMessage().find("Loading -> Loading"), std::string::npos);
    EXPECT_EQ(engine.ExitCode(), 1);
    // One entry comes from the launch and 64 from the changes that follow, which gives 65. The
    // limit therefore counts changes, not entries.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "load.OnStateEnter"), 65);
}

TEST_F(BootstrapTest, FramePassesReachOnlyTheCurrentStateFromTheFrameAfterStartUp) {
    AddBootstrap({GameStateID::Game});
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Loading, "LoadingState"), "load");
    AddSystem<RecorderSystem<2>>(AddState(GameStateID::Game, "GameState"), "play");

    Step();  // start-up frame: the states are built here
    GameState* game = bootstrap->CurrentState();
    // The lists that drive the frame passes are still empty after the start-up frame, so a system
    // gets no update in the frame in which it is initialised.
    EXPECT_TRUE(game->data.UpdatingSystems.empty());
    EXPECT_TRUE(game->data.FixedUpdatingSystems.empty());
    EXPECT_FALSE(game->data.FrameListsReady());
    Journal().clear();

    Step();
    // The passes run in the order fixed update, update, late update. The Loading system hears none
    // of them, although its state has its lists filled too, because only the current state is
    // driven.
    EXPECT_EQ(Journal(), (Journal_t{"play.OnFixedUpdate", "play.OnUpdate", "play.OnLateUpdate"}));
    EXPECT_EQ(game->data.UpdatingSystems.size(), 1u);
    // The other state's lists were filled by the deferred step all the same.
    EXPECT_TRUE(bootstrap->fsm->GetState(GameStateID::Loading)->data.FrameListsReady());
}

TEST_F(BootstrapTest, GameRestartEndsTheGameThenSavesThenReloads) {
    engine::SubscriptionList subscriptions;
    // GameRestart(0) loads a scene by index, so the list needs an entry at 0. Its builder adds
    // nothing, which lets the test see that the old objects are gone.
    engine.SetSceneList({{"empty", [](engine::Scene&) -> engine::Result<void> { return engine::Result<void>::Ok(); }}});
    AddBootstrap({GameStateID::Game});
    AddSystem<RestartLevelBumpSystem>(AddState(GameStateID::Game, "GameState"), "bump");
    Step();
    subscriptions.Add(bootstrap->GameEndEvent.Subscribe([] { Journal().push_back("game end"); }));
    PlayerData* player = bootstrap->GetPlayerData();
    // The pointer is captured but the level is read when the event is raised, so the line shows
    // the record as it stands at the time of the save.
    subscriptions.Add(bootstrap->SaveEvent.Subscribe(
        [player] { Journal().push_back("save " + std::to_string(player->levelIndex)); }));
    // This reference tests false once its object is destroyed. The raw bootstrap pointer cannot
    // tell, and must not be used after the Step that loads the new scene.
    engine::Ref<Bootstrap> alive(bootstrap);

    bootstrap->GameRestart(0);
    // The systems hear of the end first, then the subscribers, and the save comes last, so changes
    // made on game end are included in it.
    EXPECT_EQ(Journal(), (Journal_t{"bump.OnGameEnd", "game end", "save 7"}));
    EXPECT_TRUE(alive) << "the scene load waits for the end of the frame";

    Step();
    EXPECT_FALSE(alive);
    EXPECT_EQ(engine.ActiveSceneIndex(), 0);
    // The new scene has no Bootstrap, so the global instance is cleared along with the old one and
    // does not point at a destroyed object.
    EXPECT_EQ(Bootstrap::Instance(), nullptr);
}

TEST_F(BootstrapTest, SaveGameRaisesSaveEvent) {
    engine::SubscriptionList subscriptions;
    AddBootstrap({GameStateID::Game});
    // A state without systems is enough for the launch to succeed.
    AddState(GameStateID::Game, "GameState");
    Step();
    int saves = 0;
    subscriptions.Add(bootstrap->SaveEvent.Subscribe([&] { ++saves; }));
    bootstrap->SaveGame();
    bootstrap->SaveGame();
    // Each call raises the event once; two calls in the same frame are not merged.
    EXPECT_EQ(saves, 2);
}

TEST_F(BootstrapTest, RecordsAndSystemsAreFoundByExactClass) {
    AddBootstrap({GameStateID::Game});
    GameObject* state = AddState(GameStateID::Game, "GameState");
    auto* play = AddSystem<RecorderSystem<2>>(state, "play");
    auto* bump = AddSystem<RestartLevelBumpSystem>(state, "bump");
    Step();

    EXPECT_EQ(bootstrap->GetSystem<RecorderSystem<2>>(), play);
    EXPECT_EQ(bootstrap->GetSystem<RestartLevelBumpSystem>(), bump);
    // Both systems derive from GameSystem, yet asking for the base class finds neither. A lookup
    // must name the concrete class.
    EXPECT_EQ(bootstrap->FindSystem(GameSystem::StaticType()), nullptr);
    EXPECT_EQ(bootstrap->FindSystem(RecorderSystem<9>::StaticType()), nullptr);

    // The addresses are compared: the bootstrap hands out the installer's own record, not a copy,
    // so changes through either are seen by both.
    EXPECT_EQ(bootstrap->GetPlayerData(), playerInstaller->record.get());
    ASSERT_NE(bootstrap->GetGameData(), nullptr);
    // config (none here), then GameData, then the player record.
    ASSERT_EQ(bootstrap->itemsToInject.size(), 3u);
    EXPECT_EQ(bootstrap->itemsToInject[1].Get(), bootstrap->GetGameData());
    EXPECT_TRUE(bootstrap->GetGameData()->canMove);
    EXPECT_EQ(Bootstrap::Instance(), bootstrap);
}

TEST_F(BootstrapTest, AMissingClassAnswersNullAndTheLaunchGoesNoFurther) {
    AddBootstrap({GameStateID::Loading, GameStateID::Game});
    auto* lookup = AddSystem<MissingLookupSystem>(AddState(GameStateID::Loading, "LoadingState"), "lookup");
    lookup->lookSystem = true;
    lookup->lookScreen = true;
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Game, "GameState"), "play");
    // The second frame gives the launch a chance to go on, so the missing entry into Game is not
    // just a matter of waiting.
    Step(2);

    ASSERT_TRUE(bootstrap->HasFailed());
    const Journal_t& journal = Journal();
    // Both lookups note a null answer, so the first failure does not cut OnInit short. Code that
    // looks something up must be ready for null even though the game is stopping.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "lookup.got none"), 2);
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "play.OnStateEnter"), journal.end())
        << "the second launch state is not entered";
    // The first message is kept: the system's class.
    EXPECT_NE(bootstrap->FailureMessage().find("RecorderSystem<9>"), std::string::npos);
}

// ---- configuration errors stop start-up ----

struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    // Called at the start of the test body to fill the scene through the fixture's helpers, before
    // any Step.
    std::function<void(FrameworkFixture&)> build;
    // Each fragment must appear both in the failure message and in the error log.
    std::vector<std::string> mentions;
};

// FrameworkFixture already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct BootstrapFailureTest : FrameworkFixture, testing::WithParamInterface<FailureCase> {};

TEST_P(BootstrapFailureTest, StopsWithAnErrorNamingTheCulprit) {
    // Created before the scene is built and stepped, so that errors logged during start-up are
    // held for the checks below.
    engine::LogCapture log;
    GetParam().build(*this);
    // Updates begin in the frame after start-up, so one step would not show whether a failed game
    // still runs them.
    Step(3);

    ASSERT_TRUE(bootstrap->HasFailed());
    for (const std::string& word : GetParam().mentions) {
        EXPECT_NE(bootstrap->FailureMessage().find(word), std::string::npos) << bootstrap->FailureMessage();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, word)) << word;
    }
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.ExitCode(), 1);
    // The word matches OnUpdate, OnFixedUpdate and OnLateUpdate alike. Other callbacks may appear,
    // since some cases fail only after systems have begun to run.
    for (const std::string& line : Journal()) EXPECT_EQ(line.find("Update"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BootstrapFailureTest,
    testing::Values(
        FailureCase{"DuplicateSystemClass",
                    [](FrameworkFixture& f) {
                        // Systems are looked up by class, so two of one class would make the
                        // answer ambiguous. The error names the class and both objects.
                        f.AddBootstrap({GameStateID::Game});
                        engine::GameObject* state = f.AddState(GameStateID::Game, "GameState");
                        f.AddSystem<RecorderSystem<1>>(state, "first");
                        f.AddSystem<RecorderSystem<1>>(state, "second");
                    },
                    {"RecorderSystem<1>", "'first'", "'second'"}},
        FailureCase{"DuplicateStateId",
                    [](FrameworkFixture& f) {
                        // The state id is the key here, so differing object names do not help.
                        f.AddBootstrap({GameStateID::Game});
                        f.AddState(GameStateID::Game, "one");
                        f.AddState(GameStateID::Game, "other");
                    },
                    {"id Game", "'one'", "'other'"}},
        FailureCase{"MissingLaunchState",
                    [](FrameworkFixture& f) {
                        // The first launch state is valid and only the second is absent, yet
                        // start-up still has to fail.
                        f.AddBootstrap({GameStateID::Loading, GameStateID::Shop});
                        f.AddSystem<RecorderSystem<1>>(f.AddState(GameStateID::Loading, "LoadingState"), "load");
                    },
                    {"id Shop"}},
        FailureCase{"MissingBorrowedState",
                    [](FrameworkFixture& f) {
                        f.AddBootstrap({GameStateID::Game});
                        engine::GameObject* state = f.AddState(GameStateID::Game, "GameState");
                        auto* declaration = state->GetComponent<GameStateComponent>();
                        declaration->useAdditionalStates = true;
                        // Game borrows from Pause, but no object declares that state. The error
                        // names both the absent state and the one that asked for it.
                        declaration->additionalStatesInTheEnd = {GameStateID::Pause};
                    },
                    {"state Pause", "'GameState'"}},
        FailureCase{
            "MissingSystemClass",
            [](FrameworkFixture& f) {
                f.AddBootstrap({GameStateID::Game});
                // The scene itself is well formed; the error arises only when OnInit asks for the
                // class.
                f.AddSystem<MissingLookupSystem>(f.AddState(GameStateID::Game, "GameState"), "lookup")->lookSystem =
                    true;
            },
            {"GetSystem", "class RecorderSystem<9>"}},
        FailureCase{
            "MissingScreenClass",
            [](FrameworkFixture& f) {
                f.AddBootstrap({GameStateID::Game});
                // A UIManager is present so that the failure concerns the screen class, not an
                // absent manager.
                engine::CreateGameObject("UIManager")->AddComponent<UIManager>();
                f.AddSystem<MissingLookupSystem>(f.AddState(GameStateID::Game, "GameState"), "lookup")->lookScreen =
                    true;
            },
            {"GetUIScreen", "class UnregisteredScreen"}},
        FailureCase{"MissingPlayerRecord",
                    [](FrameworkFixture& f) {
                        // The state and system are complete, which leaves the absent player record
                        // as the only cause.
                        f.AddBootstrap({GameStateID::Game}, /*withPlayer=*/false);
                        f.AddSystem<RecorderSystem<1>>(f.AddState(GameStateID::Game, "GameState"), "play");
                    },
                    {"PlayerData"}}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

}  // namespace
