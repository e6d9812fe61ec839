/*
 * Tests UIScreen on its own, without a manager or Bootstrap. On waking, a screen picks the object
 * it shows and turns its list of states into a set; Open and Close then switch that object and the
 * attached element lists, and TryOpenWithState calls Open when the entered state is in the set.
 * Because waking reads the fields, MakeScreen keeps the object inactive until they are filled in.
 * The noting subclass writes to the shared journal to show that opening goes through the virtual
 * call.
 */
#include "framework/UIScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/FrameworkTestScene.h"
#include "engine/log/LogCapture.h"

using namespace verdant::test;

namespace verdant::test {

// Notes its Open calls, then opens as the base does.
class ScreenTestNotingScreen : public UIScreen {
    VERDANT_OBJECT(ScreenTestNotingScreen, UIScreen)
    void Open() override {
        Note(*this, "Open");
        UIScreen::Open();
    }
};
VERDANT_DEFINE(ScreenTestNotingScreen) {}

}  // namespace verdant::test

namespace {

using engine::GameObject;

struct UIScreenTest : testing::Test {
    // The journal is shared between tests, so notes left by an earlier one would upset the counts.
    UIScreenTest() { Journal().clear(); }

    // A screen object with two children, inactive while its fields are set so
    // that the screen wakes with them.
    template <class S = UIScreen>
    S* MakeScreen(const std::string& name, const std::function<void(S&)>& setup = {}) {
        GameObject* object = engine::CreateGameObject(name);
        object->SetActive(false);
        engine::CreateGameObject(name + "First", object->GetTransform());
        engine::CreateGameObject(name + "Second", object->GetTransform());
        S* screen = object->AddComponent<S>();
        // Calling an empty std::function throws, so the default argument has to be caught here.
        if (setup) setup(*screen);
        object->SetActive(true);
        return screen;
    }
    GameObject* Child(const UIScreen& s, int i) { return s.GetTransform()->GetChild(i)->GetGameObject(); }

    engine::Engine engine;
};

TEST_F(UIScreenTest, WakeUpTakesTheFirstChildOverTheSceneValueAndBuildsTheStateSet) {
    GameObject* elsewhere = engine::CreateGameObject("Elsewhere");
    UIScreen* fromChild = MakeScreen<UIScreen>("FromChild", [&](UIScreen& s) {
        s.screen = elsewhere;
        // Game is listed twice on purpose; the set keeps it once, which leaves Game and Shop.
        s.statesToOpenWith = {GameStateID::Game, GameStateID::Shop, GameStateID::Game};
    });
    // This object has two children as well, so keeping Elsewhere shows that the switch decides,
    // not a lack of children.
    UIScreen* fromScene = MakeScreen<UIScreen>("FromScene", [&](UIScreen& s) {
        s.getScreenFromChild = false;
        s.screen = elsewhere;
    });

    EXPECT_EQ(fromChild->screen.Get(), Child(*fromChild, 0));
    EXPECT_EQ(fromChild->StatesMap(), (std::set<GameStateID>{GameStateID::Game, GameStateID::Shop}));
    EXPECT_EQ(fromScene->screen.Get(), elsewhere);
    EXPECT_TRUE(fromScene->StatesMap().empty());
}

TEST_F(UIScreenTest, ChildlessScreenObjectIsReportedAndShowsNothing) {
    engine::LogCapture log;
    // Active from the start, unlike the objects from MakeScreen, so the screen wakes inside
    // AddComponent and finds no child to take.
    GameObject* object = engine::CreateGameObject("Lonely");
    UIScreen* screen = object->AddComponent<UIScreen>();

    EXPECT_FALSE(screen->screen);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Lonely'"));
    // With no object to show, both calls must still return normally.
    screen->Open();
    screen->Close();
    EXPECT_FALSE(screen->IsOpen());
}

TEST_F(UIScreenTest, OpenAndCloseSwitchTheElementListsWhateverTheEditorSwitchesSay) {
    GameObject* hud = engine::CreateGameObject("Hud");
    GameObject* joystick = engine::CreateGameObject("Joystick");
    GameObject* banner = engine::CreateGameObject("Banner");
    // Starts inactive, so finding it active later can only be the work of Close.
    banner->SetActive(false);
    UIScreen* screen = MakeScreen<UIScreen>("Window", [&](UIScreen& s) {
        s.hideElementsOnOpen = false;
        s.showElementsOnHide = false;
        // The null entry sits in the middle so that joystick, which follows it, shows that the
        // loop skips the gap and does not stop there.
        s.elementsToHideOnOpen = {hud, nullptr, joystick};
        s.elementsToShowOnHide = {banner};
    });
    GameObject* shown = screen->screen.Get();

    screen->Open();
    EXPECT_TRUE(shown->IsActiveSelf());
    EXPECT_FALSE(hud->IsActiveSelf());
    EXPECT_FALSE(joystick->IsActiveSelf());
    EXPECT_FALSE(banner->IsActiveSelf()) << "opening leaves the show-on-hide list alone";

    screen->Close();
    EXPECT_FALSE(shown->IsActiveSelf());
    EXPECT_TRUE(banner->IsActiveSelf());
    EXPECT_FALSE(hud->IsActiveSelf()) << "closing leaves the hide-on-open list alone";

    // Neither checks the current state: repeating works the same way.
    banner->SetActive(false);
    // The screen is already closed here, so a Close that returned early would leave the banner
    // inactive.
    screen->Close();
    EXPECT_TRUE(banner->IsActiveSelf());
    screen->Open();
    screen->Open();
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_TRUE(Child(*screen, 1)->IsActiveSelf()) << "only the first child is the screen";
}

TEST_F(UIScreenTest, TryOpenWithStateOpensThroughTheOverrideOnlyForListedStates) {
    struct Case {
        bool shouldOpen;
        std::vector<GameStateID> states;
        GameStateID entered;
        bool opens;
    };
    // In order: a single match, a match in second place, a state not listed, a match with the flag
    // off, and an empty list with the flag on.
    const Case cases[] = {
        {true, {GameStateID::Game}, GameStateID::Game, true},
        {true, {GameStateID::Loading, GameStateID::Shop}, GameStateID::Shop, true},
        {true, {GameStateID::Game}, GameStateID::Menu, false},
        {false, {GameStateID::Game}, GameStateID::Game, false},
        {true, {}, GameStateID::Loading, false},
    };
    for (const Case& c : cases) {
        Journal().clear();
        auto* screen = MakeScreen<ScreenTestNotingScreen>("Noting", [&](ScreenTestNotingScreen& s) {
            s.shouldOpenWithState = c.shouldOpen;
            s.statesToOpenWith = c.states;
        });
        // MakeScreen does not switch the panel off, so without this call IsOpen could be true
        // before TryOpenWithState has run.
        screen->Close();
        screen->TryOpenWithState(c.entered);
        EXPECT_EQ(screen->IsOpen(), c.opens) << engine::EnumName(c.entered);
        // One note means the override ran exactly once; none means Open was not even attempted.
        EXPECT_EQ(Journal().size(), c.opens ? 1u : 0u) << engine::EnumName(c.entered);
        engine::DestroyImmediate(screen->GetGameObject());
    }
}

}  // namespace
