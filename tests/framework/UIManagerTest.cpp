/*
 * Tests the path from scene load to open screens. Loading wakes the objects, and the next step
 * runs start-up: UIManager registers the screens, passes the subclassed ones to Bootstrap for
 * injection and closes them all, after which state changes close the screens and open those that
 * list the entered state. Journal screens and recorder systems write to one shared journal, so the
 * expected lists pin the order between screens, systems and state events. The remaining tests
 * cover opening by class, two screens of one class, the registry's lifetime and fields read from
 * JSON.
 */
#include "support/ResultCheck.h"
#include "engine/core/Event.h"
#include "engine/types/FieldReaders.h"
#include "framework/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/FrameworkTestScene.h"
#include "engine/log/LogCapture.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "framework/GameSystemWithScreen.h"

using namespace verdant::test;

namespace verdant::test {

// Notes Subscribe, Open and Close as "<object>.<call>". N only makes
// distinct classes: a scene registers one screen per class.
template <int N>
class JournalScreen : public UIScreen {
    // The type name comes from a function because it differs for each N; the duplicate-class test
    // looks for it in the failure message.
    VERDANT_OBJECT_TEMPLATE(JournalScreen, UIScreen, Name())

    void Subscribe() override { Note(*this, "Subscribe"); }
    void Open() override {
        // Written before the base call, so the note marks the request itself, whether or not the
        // screen was already open.
        Note(*this, "Open");
        UIScreen::Open();
    }
    void Close() override {
        Note(*this, "Close");
        UIScreen::Close();
    }

private:
    static const char* Name() {
        // Static because the caller gets a bare pointer into this string. Each N has its own copy,
        // so the names do not overwrite each other.
        static const std::string name = "JournalScreen<" + std::to_string(N) + ">";
        return name.c_str();
    }
};

template <int N>
void JournalScreen<N>::Describe(engine::TypeBuilder<JournalScreen<N>>&) {}

// Drives the first journal screen class; also takes any screen at all.
class ScreenDrivingSystem : public GameSystemWithScreen<JournalScreen<1>> {
    VERDANT_OBJECT(ScreenDrivingSystem, GameSystemWithScreen<JournalScreen<1>>)

    JournalScreen<1>* Screen() const { return screen.Get(); }
    PlayerData* Player() const { return player.Get(); }
    GameData* Game() const { return game.Get(); }

    // Typed as the base class, so an injected screen of whichever subclass fits, and a later one
    // overwrites an earlier one.
    engine::Ref<UIScreen> anyScreen;
};
VERDANT_DEFINE(ScreenDrivingSystem) { type.Field("anyScreen", &ScreenDrivingSystem::anyScreen); }

// Gives the JSON test a subclass to name. A plain UIScreen would not do, since it cannot be looked
// up by class.
class ScreenFromDataScreen : public UIScreen {
    VERDANT_OBJECT(ScreenFromDataScreen, UIScreen)
};
VERDANT_DEFINE(ScreenFromDataScreen) {}

}  // namespace verdant::test

namespace {

using engine::GameObject;
using Journal_t = std::vector<std::string>;

struct UIManagerTest : FrameworkFixture {
    // Builds the scene in a storage scene and makes it live, so every object
    // wakes with the fields set here; start-up runs at the next Step.
    void LoadScene(const std::function<void()>& build) {
        // The function object is copied into the scene list, but what it captures by reference is
        // not, so the caller's locals must live until the load has run.
        engine.SetSceneList({{"ui", [build](engine::Scene&) -> engine::Result<void> {
                                  build();
                                  return engine::Result<void>::Ok();
                              }}});
        ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    }
    UIManager* AddManager() { return engine::CreateGameObject("UIManager")->AddComponent<UIManager>(); }
    // A screen object whose first child is the screen; the screen opens with
    // `states` when there are any.
    template <class S>
    S* AddScreen(const std::string& name, std::vector<GameStateID> states = {}) {
        GameObject* object = engine::CreateGameObject(name);
        engine::CreateGameObject(name + "Panel", object->GetTransform());
        S* screen = object->AddComponent<S>();
        // Must come before the move on the next line: afterwards states is a moved-from vector,
        // and empty() would no longer tell whether the caller passed any.
        screen->shouldOpenWithState = !states.empty();
        screen->statesToOpenWith = std::move(states);
        return screen;
    }
};

TEST_F(UIManagerTest, StartUpRegistersSubclassesHandsThemToInjectionAndClosesEveryScreen) {
    JournalScreen<1>* hud = nullptr;
    JournalScreen<2>* map = nullptr;
    UIScreen* plain = nullptr;
    ScreenDrivingSystem* system = nullptr;
    LoadScene([&] {
        AddBootstrap({GameStateID::Game});
        system = AddSystem<ScreenDrivingSystem>(AddState(GameStateID::Game, "GameState"), "driver");
        AddManager();
        hud = AddScreen<JournalScreen<1>>("Hud");
        plain = AddScreen<UIScreen>("Plain");
        map = AddScreen<JournalScreen<2>>("Map");
    });
    Step();

    // The Subscribe notes both precede the first Close, so registration is a full pass of its own
    // before closing starts. Plain is missing because it is not a journal screen.
    EXPECT_EQ(Journal(), (Journal_t{"Hud.Subscribe", "Map.Subscribe", "Hud.Close", "Map.Close"}));
    EXPECT_FALSE(hud->IsOpen());
    EXPECT_FALSE(plain->IsOpen());
    EXPECT_FALSE(map->IsOpen());

    // Screens() holds all three in the order they were added, with Plain at index 1, while
    // ScreensByType() leaves Plain out: 3 against 2.
    ASSERT_EQ(UIManager::Screens().size(), 3u);
    EXPECT_EQ(UIManager::Screens()[1].Get(), plain);
    ASSERT_EQ(UIManager::ScreensByType().size(), 2u);
    EXPECT_EQ(UIManager::GetUIScreen<JournalScreen<1>>(), hud);
    EXPECT_EQ(UIManager::GetUIScreen<JournalScreen<2>>(), map);
    EXPECT_EQ(UIManager::FindUIScreen(UIScreen::StaticType()), nullptr) << "plain screens are not found by class";

    // The screens come first, before config, GameData and the player record.
    ASSERT_EQ(bootstrap->itemsToInject.size(), 5u);
    // The five items are the two journal screens at 0 and 1, config at 2, GameData at 3 and the
    // player record at 4. Plain takes no slot.
    EXPECT_EQ(bootstrap->itemsToInject[0].Get(), hud);
    EXPECT_EQ(bootstrap->itemsToInject[1].Get(), map);
    EXPECT_EQ(bootstrap->itemsToInject[3].Get(), bootstrap->GetGameData());

    EXPECT_EQ(system->Screen(), hud);
    EXPECT_EQ(system->anyScreen.Get(), map) << "the last fitting screen wins; the plain one is never injected";
    EXPECT_EQ(system->Player(), bootstrap->GetPlayerData());
    EXPECT_EQ(system->Game(), bootstrap->GetGameData());
    EXPECT_FALSE(bootstrap->HasFailed());
}

TEST_F(UIManagerTest, StateChangesCloseEveryScreenThenOpenTheEnteredStatesScreens) {
    JournalScreen<1>* loadingOnly = nullptr;
    JournalScreen<2>* gameOnly = nullptr;
    JournalScreen<3>* both = nullptr;
    JournalScreen<4>* never = nullptr;
    UIScreen* plain = nullptr;
    LoadScene([&] {
        // Both listed states run within the single Step below: Loading is entered and left again
        // and Game follows, without a ChangeGameState call from the test.
        AddBootstrap({GameStateID::Loading, GameStateID::Game});
        AddSystem<RecorderSystem<1>>(AddState(GameStateID::Loading, "LoadingState"), "load");
        AddSystem<RecorderSystem<2>>(AddState(GameStateID::Game, "GameState"), "play");
        AddManager();
        loadingOnly = AddScreen<JournalScreen<1>>("LoadingOnly", {GameStateID::Loading});
        gameOnly = AddScreen<JournalScreen<2>>("GameOnly", {GameStateID::Game});
        both = AddScreen<JournalScreen<3>>("Both", {GameStateID::Loading, GameStateID::Game});
        never = AddScreen<JournalScreen<4>>("Never", {GameStateID::Game});
        // Undoes the flag that AddScreen derived from the non-empty list. The screen still lists
        // Game, which shows that the list alone does not open it.
        never->shouldOpenWithState = false;
        plain = AddScreen<UIScreen>("Plain", {GameStateID::Game});
    });
    Step();

    // Closing covers the screens in the order they were added and does not ask whether they are
    // open, so these four notes recur unchanged at each state change.
    const Journal_t closeAll{"LoadingOnly.Close", "GameOnly.Close", "Both.Close", "Never.Close"};
    // Follows the start-up order: subscribe all, close all, OnGameStart for the systems of both
    // states, then OnInit and OnStateEnter for Loading alone, and last the screens that list
    // Loading.
    Journal_t expected{"LoadingOnly.Subscribe", "GameOnly.Subscribe", "Both.Subscribe", "Never.Subscribe"};
    expected.insert(expected.end(), closeAll.begin(), closeAll.end());
    for (const char* line :
         {"load.OnGameStart", "play.OnGameStart", "load.OnInit", "load.OnStateEnter", "LoadingOnly.Open", "Both.Open"})
        expected.emplace_back(line);
    // Leaving Loading closes everything before the state's own exit callbacks.
    expected.insert(expected.end(), closeAll.begin(), closeAll.end());
    // play.OnInit comes here and not at start-up, because a state's systems are initialised when
    // the state is first entered. Screens open after the system callbacks, so a system's
    // OnStateEnter runs while they are still closed.
    for (const char* line : {"load.OnStateExit", "play.OnInit", "play.OnStateEnter", "GameOnly.Open", "Both.Open"})
        expected.emplace_back(line);
    EXPECT_EQ(Journal(), expected);

    EXPECT_FALSE(loadingOnly->IsOpen());
    EXPECT_TRUE(gameOnly->IsOpen());
    EXPECT_TRUE(both->IsOpen());
    EXPECT_FALSE(never->IsOpen());
    EXPECT_TRUE(plain->IsOpen()) << "a plain screen follows the states too";

    // Re-entering the current state closes and reopens its screens.
    Journal().clear();
    bootstrap->ChangeGameState(GameStateID::Game);
    Journal_t again = closeAll;
    // No OnInit this time, since Game was initialised on its first entry. The exit callback still
    // runs even though the same state is entered again.
    for (const char* line : {"play.OnStateExit", "play.OnStateEnter", "GameOnly.Open", "Both.Open"})
        again.emplace_back(line);
    EXPECT_EQ(Journal(), again);
    EXPECT_TRUE(both->IsOpen());
}

TEST_F(UIManagerTest, AChangeAskedForWhileEnteringAStateRunsWhenThatEntryHasFinished) {
    engine::SubscriptionList subscriptions;
    JournalScreen<1>* loadingScreen = nullptr;
    JournalScreen<2>* gameScreen = nullptr;
    LoadScene([&] {
        // Loading is the one state listed for start-up, so the move to Game comes from the
        // system's changeTo request and not from the start-up order.
        AddBootstrap({GameStateID::Loading});
        AddSystem<StateChangingSystem>(AddState(GameStateID::Loading, "LoadingState"), "load")->changeTo = {
            GameStateID::Game};
        AddSystem<RecorderSystem<2>>(AddState(GameStateID::Game, "GameState"), "play");
        AddManager();
        loadingScreen = AddScreen<JournalScreen<1>>("LoadingScreen", {GameStateID::Loading});
        gameScreen = AddScreen<JournalScreen<2>>("GameScreen", {GameStateID::Game});
    });
    // Subscribed after LoadScene, when bootstrap exists, and before Step, when start-up raises the
    // events. In the expected journal these notes stand before the screens' reaction: "enter
    // Loading" before LoadingScreen.Open, "exit Loading" before the Close notes.
    subscriptions.Add(bootstrap->StateEnterEvent.Subscribe(
        [](GameStateID id) { Journal().push_back("enter " + engine::EnumName(id)); }));
    subscriptions.Add(bootstrap->StateExitEvent.Subscribe(
        [](GameStateID id) { Journal().push_back("exit " + engine::EnumName(id)); }));
    Step();

    const Journal_t& journal = Journal();
    // Skips the notes on subscribing, first closing and starting, so the comparison begins where
    // the change is asked for.
    const auto from = std::find(journal.begin(), journal.end(), "load.OnStateEnter");
    ASSERT_NE(from, journal.end());
    // The entry into Loading finishes (its screen opens) before Loading is
    // left: its exit is raised and its screens close before Game's open.
    EXPECT_EQ(Journal_t(from, journal.end()),
              (Journal_t{"load.OnStateEnter", "enter Loading", "LoadingScreen.Open", "exit Loading",
                         "LoadingScreen.Close", "GameScreen.Close", "load.OnStateExit", "play.OnInit",
                         "play.OnStateEnter", "enter Game", "GameScreen.Open"}));
    EXPECT_FALSE(loadingScreen->IsOpen());
    EXPECT_TRUE(gameScreen->IsOpen());
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), GameStateID::Game);
    // Compared by address: the last state must be the very Loading object held by the state
    // machine.
    EXPECT_EQ(bootstrap->LastState(), bootstrap->fsm->GetState(GameStateID::Loading).get());
    EXPECT_FALSE(bootstrap->HasFailed());
}

TEST_F(UIManagerTest, ScreensOpenAndCloseByExactClass) {
    JournalScreen<1>* hud = nullptr;
    JournalScreen<2>* map = nullptr;
    UIScreen* plain = nullptr;
    LoadScene([&] {
        AddBootstrap({GameStateID::Game});
        AddState(GameStateID::Game, "GameState");
        AddManager();
        hud = AddScreen<JournalScreen<1>>("Hud");
        map = AddScreen<JournalScreen<2>>("Map");
        plain = AddScreen<UIScreen>("Plain");
    });
    Step();
    // Drops the notes from start-up so that the final comparison covers just the calls made below.
    Journal().clear();

    UIManager::OpenScreen<JournalScreen<1>>();
    EXPECT_TRUE(hud->IsOpen());
    EXPECT_FALSE(map->IsOpen());
    // This call and the next two name classes without a registered screen and must do nothing.
    // Asking for the base class must not reach derived screens either; otherwise extra Open notes
    // would turn up in the journal at the end.
    UIManager::OpenScreen(UIScreen::StaticType());
    UIManager::OpenScreen<JournalScreen<9>>();
    UIManager::CloseScreen<JournalScreen<9>>();
    EXPECT_FALSE(plain->IsOpen()) << "no plain screen is registered by class";
    EXPECT_EQ(UIManager::FindUIScreen(JournalScreen<9>::StaticType()), nullptr);
    EXPECT_EQ(UIManager::FindUIScreen(UIScreen::StaticType()), nullptr);

    // Opened directly because no call by class reaches it; CloseAllScreens then has an open plain
    // screen to close.
    plain->Open();
    UIManager::CloseScreen<JournalScreen<1>>();
    EXPECT_FALSE(hud->IsOpen());
    map->Open();
    UIManager::CloseAllScreens();
    EXPECT_FALSE(map->IsOpen());
    EXPECT_FALSE(plain->IsOpen());
    // Hud.Close appears twice, once from CloseScreen and once from CloseAllScreens, which also
    // calls Close on a screen that is already closed. Plain changes state without leaving a note.
    EXPECT_EQ(Journal(), (Journal_t{"Hud.Open", "Hud.Close", "Map.Open", "Hud.Close", "Map.Close"}));
}

TEST_F(UIManagerTest, TwoScreensOfOneClassStopStartUpNamingTheClassAndObjects) {
    // Created before the scene is built, so errors from loading as well as from start-up are
    // captured.
    engine::LogCapture log;
    LoadScene([&] {
        AddBootstrap({GameStateID::Game});
        AddSystem<RecorderSystem<1>>(AddState(GameStateID::Game, "GameState"), "play");
        AddManager();
        AddScreen<JournalScreen<1>>("first");
        // The plain pair shares a class too, but plain screens are left out of the lookup by
        // class. The failure has to name the JournalScreen pair on either side of them.
        AddScreen<UIScreen>("plainOne");
        AddScreen<UIScreen>("plainTwo");
        AddScreen<JournalScreen<1>>("second");
    });
    // Goes on past the step that fails, so the empty journal below also shows that start-up is not
    // picked up again later.
    Step(3);

    ASSERT_TRUE(bootstrap->HasFailed());
    for (const char* word : {"JournalScreen<1>", "'first'", "'second'"}) {
        EXPECT_NE(bootstrap->FailureMessage().find(word), std::string::npos) << bootstrap->FailureMessage();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, word)) << word;
    }
    EXPECT_EQ(engine.ExitCode(), 1);
    EXPECT_TRUE(Journal().empty()) << "neither the screens nor the systems were started";
    EXPECT_TRUE(bootstrap->itemsToInject.empty());
    EXPECT_EQ(bootstrap->CurrentState(), nullptr);
}

TEST_F(UIManagerTest, RegistryBelongsToOneSceneAndIsRebuiltByTheNext) {
    LoadScene([&] {
        AddBootstrap({GameStateID::Game});
        AddState(GameStateID::Game, "GameState");
        AddManager();
        AddScreen<JournalScreen<1>>("Hud");
    });
    Step();
    EXPECT_NE(UIManager::FindUIScreen(JournalScreen<1>::StaticType()), nullptr);

    JournalScreen<2>* map = nullptr;
    // LoadScene replaces the scene list, so index 0 now means this builder, and loading it unloads
    // the scene that held Hud.
    LoadScene([&] {
        AddBootstrap({GameStateID::Game});
        AddState(GameStateID::Game, "GameState");
        AddManager();
        map = AddScreen<JournalScreen<2>>("Map");
    });
    // Has to be checked before Step: the new manager has woken but not yet registered its screens,
    // so an entry found here could only be left over from the old scene.
    EXPECT_TRUE(UIManager::Screens().empty()) << "the old scene's registry went with its manager";
    Step();
    // A leftover entry would refer to a screen destroyed with its scene, so the old class must now
    // give null while the new one is found.
    EXPECT_EQ(UIManager::FindUIScreen(JournalScreen<1>::StaticType()), nullptr);
    EXPECT_EQ(UIManager::FindUIScreen(JournalScreen<2>::StaticType()), map);
    ASSERT_EQ(UIManager::Screens().size(), 1u);

    // Without Bootstrap the screens still register and close, and the gap is
    // reported.
    engine::LogCapture log;
    UIScreen* lone = nullptr;
    LoadScene([&] {
        AddManager();
        lone = AddScreen<JournalScreen<3>>("Lone");
    });
    Step();
    EXPECT_EQ(UIManager::FindUIScreen(JournalScreen<3>::StaticType()), lone);
    EXPECT_FALSE(lone->IsOpen());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no Bootstrap"));
}

TEST(UIManagerFromData, ScreenFieldsComeFromTheSceneFile) {
    // Hud has a child called NotTheScreen but turns getScreenFromChild off, so Panel can only come
    // from the reference by id. Joystick is referred to by id as well and starts active, so
    // finding it inactive later shows that opening the screen hid it.
    const char* const scene = R"({"objects": [
  {"name": "Bootstrap", "components": [{"class": "Bootstrap"}]},
  {"name": "Installers", "components": [
    {"class": "GameStateInstaller", "useArray": true, "gameStatesOrder": ["Game"]},
    {"class": "TestPlayerDataInstaller"}, {"class": "InjectionsInstaller"}]},
  {"name": "GameState", "components": [{"class": "GameStateComponent", "ID": "Game"}]},
  {"name": "UIManager", "components": [{"class": "UIManager"}]},
  {"id": "panel", "name": "Panel"},
  {"id": "joystick", "name": "Joystick"},
  {"name": "Hud", "children": [{"name": "NotTheScreen"}], "components": [{"class": "ScreenFromDataScreen",
    "getScreenFromChild": false, "screen": "panel", "shouldOpenWithState": true, "statesToOpenWith": ["Game"],
    "elementsToHideOnOpen": ["joystick"]}]}
]})";
    engine::Engine engine;
    engine::AssetDatabase assets;
    engine::DataLoader loader(assets);
    ASSERT_TRUE(loader.BuildContent(engine));
    engine.SetSceneList({{"main", [&](engine::Scene& into) -> engine::Result<void> {
                              auto built = loader.BuildScene("scenes/ui.json", scene, into);
                              return built;
                          }}});
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    // One frame carries out the whole start-up: Hud is registered, Game is entered as the single
    // listed state, and Hud opens because it lists Game.
    engine.Frame(0.02f);

    auto* hud = UIManager::GetUIScreen<ScreenFromDataScreen>();
    ASSERT_NE(hud->screen.Get(), nullptr);
    EXPECT_EQ(hud->screen->GetName(), "Panel");
    EXPECT_TRUE(hud->IsOpen()) << "opened by entering Game";
    ASSERT_EQ(hud->elementsToHideOnOpen.size(), 1u);
    EXPECT_FALSE(hud->elementsToHideOnOpen[0]->IsActiveSelf());
    // Index 0 because screens go ahead of the other injected items and Hud is the only screen in
    // this scene.
    EXPECT_EQ(Bootstrap::Instance()->itemsToInject[0].Get(), hud);
}

}  // namespace
