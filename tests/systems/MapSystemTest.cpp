// The map over the shipped game scene: which level buttons can be pressed,
// what a press changes, saves and sends, and presses during a level change;
// the map window's own edge cases.
#include <gtest/gtest.h>

#include <string>

#include "components/LevelComponent.h"
#include "components/MapButtonComponent.h"
#include "components/MapComponent.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "support/GameScene.h"
#include "systems/MapSystem.h"
#include "ui/MapUIScreen.h"

namespace verdant::test {
namespace {

// Starts each test with the first level in place and the window closed. Tests change the stars in
// the player's record, refresh the map by entering the zone or by UpdateMap, then tap buttons
// through real touch input.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(1);
        // Checked once here, because Map() dereferences the system without a test of its own.
        ASSERT_NE(scene.GetBootstrap()->FindSystem(MapSystem::StaticType()), nullptr);
        // Subscribed before the first level has arrived, so saves may already be above 0 when a
        // test begins. Tests compare with a value taken just before the step they check.
        counting = scene.GetBootstrap()->SaveEvent.Subscribe([this] { ++saves; });
        ASSERT_TRUE(WaitForLevel()) << "the first level arrives";
    }

    MapSystem& Map() { return *scene.GetBootstrap()->GetSystem<MapSystem>(); }
    // Also used while the window is closed: some tests fetch it before they enter the zone.
    MapUIScreen& Window() { return *engine::FindObjectOfType<MapUIScreen>(true); }
    // The index counts from 0, so index 0 is the button labelled "1". It is not checked against
    // the number of buttons.
    MapButtonComponent& ButtonView(int index) {
        return *Window().MapButtons()[static_cast<size_t>(index)].MapButtonComponent.Get();
    }
    PlayerData& Player() { return *scene.Player(); }
    // The level actually in the scene. During a change it differs from the record's levelIndex,
    // which already names the new level right after the press.
    int LevelInPlay() { return scene.Game()->levelComponent->index; }

    // Looks before it steps, so it returns true at once when no change is running. After a Tap
    // this works because the tap's own frame has already started the change. The limit turns a
    // level that never arrives into a failed test instead of an endless loop.
    bool WaitForLevel(int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (!Map().LevelChanging() && scene.Game()->canMove) return true;
            scene.Frames(1);
        }
        return false;
    }
    // Opens the window the way the vehicle does, by entering the zone.
    void EnterZone() {
        Map().EnterMapZone(scene.Game()->mapComponent->GetTransform());
        // Time for the opening animation to finish before a button's position is read.
        scene.Frames(30);
    }
    // A finger down and up on the level's button.
    void Tap(int index) {
        // The position is worked out anew for each tap, from where the button is on screen at that
        // moment.
        auto* rect = ButtonView(index).Button->GetGameObject()->GetComponent<engine::RectTransform>();
        const engine::Vector2 at = rect->GetScreenRect().Center();
        // Press and release both arrive in the input of a single frame, and that frame is run
        // before Tap returns.
        scene.Frames(1, [&] {
            scene.Input().TouchDown(7, at);
            scene.Input().TouchUp(7, at);
        });
    }
    // Changes only the record; the buttons show it after the next refresh of the map.
    void GiveStars(int level, int count) {
        for (int i = 0; i < count; ++i) Player().levelsData->AddStar(level);
    }

    GameScene scene;
    int saves = 0;
    // Declared last and so destroyed first, before the counter and the scene that its handler
    // depends on.
    engine::ScopedSubscription counting;
};

TEST_F(MapTest, TheButtonOfTheLevelInPlayChangesNothingSavesNothingSendsNothing) {
    EnterZone();
    ASSERT_TRUE(Window().IsShown());
    // Captured from here on, so that only the tap is judged and not the opening of the window.
    engine::LogCapture log;
    const int before = saves;
    Tap(0);
    scene.Frames(5);
    EXPECT_EQ(saves, before);
    EXPECT_EQ(Player().levelIndex, 0);
    EXPECT_FALSE(Map().LevelChanging());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "_completed"));
}

TEST_F(MapTest, CompletionIsSentOnceAndOnlyWhenMovingForward) {
    // Two stars on level 0 are what unlocks level 1.
    GiveStars(0, 2);
    EnterZone();
    {
        engine::LogCapture log;
        Tap(1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "\"level1_completed\""))
            << "level 0 is named with the number 1";
        EXPECT_EQ(Player().levelIndex, 1);
    }
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(LevelInPlay(), 1);
    {
        // A fresh capture, without the completion logged by the first move. It covers 1 to 0 and 0
        // to 1.
        engine::LogCapture log;
        Tap(0);
        ASSERT_TRUE(WaitForLevel());
        EXPECT_EQ(LevelInPlay(), 0);
        Tap(1);
        ASSERT_TRUE(WaitForLevel());
        EXPECT_EQ(LevelInPlay(), 1);
        EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "_completed")) << "back and forward again sends nothing";
    }
    GiveStars(1, 2);
    // The window is still open from before, so the map is refreshed directly instead of leaving
    // and entering the zone. Without this the button of level 2 would still be locked for the next
    // tap.
    Map().UpdateMap();
    Tap(2);
    ASSERT_TRUE(WaitForLevel());
    // Starts only once level 2 has arrived, so whatever the step forward logged stays out of the
    // check on the way back.
    engine::LogCapture log;
    Tap(0);
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(LevelInPlay(), 0);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "_completed")) << "moving to a lower level sends nothing";
}

TEST_F(MapTest, TheSecondStarUnlocksTheNextLevelOnTheNextRefresh) {
    GiveStars(0, 1);
    EnterZone();
    EXPECT_FALSE(ButtonView(1).Button->GetInteractable());
    EXPECT_TRUE(ButtonView(1).Lock->IsActiveSelf());
    Tap(1);
    EXPECT_EQ(Player().levelIndex, 0) << "a locked button does nothing";
    // The second star, 1 + 1 = 2, reaches the threshold in the record while the button still shows
    // the old state.
    GiveStars(0, 1);
    EXPECT_FALSE(ButtonView(1).Button->GetInteractable()) << "not before the map is refreshed";
    Map().ExitMapZone(scene.Game()->mapComponent->GetTransform());
    scene.Frames(30);
    EXPECT_FALSE(Window().IsOpen());
    EnterZone();
    EXPECT_TRUE(ButtonView(1).Button->GetInteractable()) << "entering the zone refreshes the map";
    EXPECT_FALSE(ButtonView(1).Lock->IsActiveSelf());
    EXPECT_FALSE(ButtonView(2).Button->GetInteractable());
    EXPECT_TRUE(ButtonView(0).IamHere->IsActiveSelf());
    EXPECT_FALSE(ButtonView(1).IamHere->IsActiveSelf());
    EXPECT_EQ(ButtonView(0).LevelText->GetText(), "1");
    EXPECT_EQ(ButtonView(8).LevelText->GetText(), "9");
    // Two stars light marks 0 and 1 and leave mark 2 dark.
    EXPECT_TRUE(ButtonView(0).Stars[1].Enable->IsActiveSelf());
    EXPECT_FALSE(ButtonView(0).Stars[2].Enable->IsActiveSelf());
}

TEST_F(MapTest, TheLastLevelsStarsUnlockNothing) {
    const int last = static_cast<int>(Window().MapButtons().size()) - 1;
    ASSERT_EQ(last, 8);
    GiveStars(last, 3);
    EnterZone();
    // Level 8 is the last of the nine, so its three stars have no following level to open, and
    // they must not open an earlier one either.
    for (int i = 1; i <= last; ++i) EXPECT_FALSE(ButtonView(i).Button->GetInteractable()) << "level " << i;
    EXPECT_TRUE(ButtonView(0).Button->GetInteractable()) << "level 0 keeps what the data gives it";
}

TEST_F(MapTest, APressDuringALevelChangeIsIgnored) {
    GiveStars(0, 2);
    // Makes level 2 available too. Otherwise the Tap(2) below would do nothing because of the
    // lock, and the test would not show that the running change is the reason.
    GiveStars(1, 2);
    EnterZone();
    Tap(1);
    ASSERT_TRUE(Map().LevelChanging());
    ASSERT_EQ(Player().levelIndex, 1);
    engine::LogCapture log;
    // Taken after the accepted press, so the save that press may cause does not count against the
    // ignored ones.
    const int before = saves;
    scene.Frames(10);
    Tap(2);
    scene.Frames(10);
    Tap(0);
    EXPECT_EQ(Player().levelIndex, 1) << "the record names the level being brought in";
    EXPECT_EQ(saves, before);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "is ignored"));
    ASSERT_TRUE(WaitForLevel());
    EXPECT_EQ(LevelInPlay(), 1);
    EXPECT_TRUE(Window().IsShown()) << "a level change leaves the window open";
    EXPECT_TRUE(ButtonView(1).IamHere->IsActiveSelf());
    Tap(2);
    EXPECT_EQ(Player().levelIndex, 2) << "after the change a press works again";
}

TEST_F(MapTest, TheCloseButtonAndLeavingTheZoneCloseTheWindow) {
    EnterZone();
    ASSERT_TRUE(Window().IsShown());
    auto* rect = Window().closeButton->GetGameObject()->GetComponent<engine::RectTransform>();
    const engine::Vector2 at = rect->GetScreenRect().Center();
    scene.Frames(1, [&] {
        scene.Input().TouchDown(7, at);
        scene.Input().TouchUp(7, at);
    });
    // One frame after the tap the closing animation is still running; the 30 frames that follow
    // let it end.
    EXPECT_TRUE(Window().IsOpen()) << "it shrinks first";
    scene.Frames(30);
    EXPECT_FALSE(Window().IsOpen());
}

// ---- the window on its own ----

TEST_F(MapTest, StarMarksFollowTheCount) {
    MapButtonComponent& view = ButtonView(3);
    // Counts the lit marks afresh on each call, so the same lambda serves after every SetStars.
    const auto shown = [&] {
        int n = 0;
        for (const StarElement& star : view.Stars) n += star.Enable->IsActiveSelf() ? 1 : 0;
        return n;
    };
    view.SetStars(2);
    EXPECT_EQ(shown(), 2);
    view.SetStars(0);
    EXPECT_EQ(shown(), 0);
    view.SetStars(7);
    EXPECT_EQ(shown(), 3) << "a count above the marks shows them all";
    // A count below zero is treated like 0.
    view.SetStars(-1);
    EXPECT_EQ(shown(), 0);
    view.SetLevel(0);
    EXPECT_EQ(view.LevelText->GetText(), "1");
}

TEST_F(MapTest, WithoutADurationTheWindowOpensAndClosesAtOnce) {
    MapUIScreen& window = Window();
    // With no duration there is nothing to wait for. The test runs no frame between the calls and
    // the checks, so opening, scaling and the callback must all be done before Show and Hide
    // return.
    window.animDuration = 0.0f;
    window.Show();
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.upgradesWindow->GetTransform()->GetLocalScale(), engine::Vector3(1.0f));
    bool called = false;
    window.Hide(true, [&] { called = true; });
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(called);
}

TEST_F(MapTest, AShowSoonAfterAHideKeepsTheWindowOpen) {
    MapUIScreen& window = Window();
    window.Show();
    scene.Frames(30);
    bool closed = false;
    // The callback stands for a finished close. Three frames later the window is still shrinking
    // when Show is called, and the 40 frames after that are more than the close would have needed,
    // so a callback that was still pending would have come by then.
    window.Hide(true, [&] { closed = true; });
    scene.Frames(3);
    window.Show();
    scene.Frames(40);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_FALSE(closed);
    EXPECT_NEAR(window.upgradesWindow->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace verdant::test
