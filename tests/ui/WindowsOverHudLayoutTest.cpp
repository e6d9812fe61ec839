// The upgrades and the map window over the game HUD at phone and desktop
// shapes: a window hides a HUD element whole or leaves it whole (never a
// piece showing beside it); the upgrades window's close view keeps the
// parked vehicle in sight and the tutorial's arrow out of it; the map leaves
// room to steer off its pad; and the HUD names the chosen level while the
// map is still open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "components/LevelBadgeComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "components/ProgressPanelComponent.h"
#include "components/TutorialArrowComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "support/GameScene.h"
#include "support/ParamName.h"
#include "support/ScreenLayout.h"
#include "systems/MapSystem.h"
#include "systems/UpgradesSystem.h"
#include "ui/GameUIScreen.h"
#include "ui/MapUIScreen.h"
#include "ui/SettingsComponent.h"
#include "ui/UpgradesUIScreen.h"

namespace verdant::test {
namespace windows_over_hud {

// The same id goes into each TouchDown, TouchMove and TouchUp, which makes the three calls one
// continuous press.
constexpr int kFinger = 5;

// Each test runs once per screen shape with its own fixture and so its own scene. Waiting is
// counted in frames, so a slower animation can need larger counts here.
class WindowsOverHudTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);
        // Control is polled for at most 900 more frames, so a game that never hands it over fails
        // at the next assertion instead of hanging.
        for (int i = 0; i < 900 && !scene.Game()->canMove; ++i) scene.Frames(1);
        ASSERT_TRUE(scene.Game()->canMove);
        scene.Frames(200);  // the arrival overview is over
    }

    // The order is part of the contract: the stick test reads index 0 as the money and index 3 as
    // the capacity bar. Rectangles are measured at the time of the call, so a list kept by a
    // caller does not follow later layout changes.
    std::vector<ScreenElement> HudElements() const {
        GameUIScreen* hud = scene.Hud();
        ProgressPanelComponent* panel = hud->ProgressPanelComponent.Get();
        const auto* settings = engine::FindObjectOfType<SettingsComponent>();
        // The money and the level badge are measured by a parent transform, the other elements by
        // their own. Without a settings component the button gets an empty rectangle, which
        // ExpectNoPieceBeside reports as a failure.
        return {
            {"money", ScreenRectOf(hud->MoneyText->GetTransform()->GetParent())},
            {"progress panel", ScreenRectOf(panel->GetTransform())},
            {"level badge", ScreenRectOf(panel->flagPos->GetParent())},
            {"capacity bar", ScreenRectOf(hud->CapacitySlider->GetTransform())},
            {"settings button", settings ? ScreenRectOf(settings->settingButton->GetTransform()) : engine::UiRect{}},
        };
    }

    // Each HUD element lies apart from the window or wholly under it.
    void ExpectNoPieceBeside(const engine::UiRect& window) const {
        for (const ScreenElement& e : HudElements()) {
            SCOPED_TRACE(e.name);
            // An empty rectangle overlaps nothing and would pass the next check without proving
            // anything. A failure here leaves only this helper: later elements go unchecked, but
            // the calling test carries on.
            ASSERT_FALSE(e.rect.IsEmpty());
            EXPECT_TRUE(e.rect.Intersect(window).IsEmpty() || Inside(e.rect, window))
                << e.name << " shows partly beside the window";
        }
    }

    // A press somewhere off the window and the HUD, pushed to the side,
    // moves the stick.
    bool StickMovesFromAFreePlace(const engine::UiRect& window) {
        const engine::Vector2 screen(GetParam().size);
        // Room for a thumb: the stick's base is a few of its handle's reaches wide.
        const float room = 0.12f * std::min(screen.x, screen.y);
        const std::vector<ScreenElement> hud = HudElements();
        engine::Joystick* stick = scene.Hud()->Joystick.Get();
        if (!stick) return false;
        // The scan keeps one room from every edge, so the square around the point stays on the
        // screen. At 540 x 960, room is 64.8 and the step 16.2, so x runs from 64.8 to at most
        // 475.2.
        for (float y = room; y <= screen.y - room; y += room * 0.25f) {
            for (float x = room; x <= screen.x - room; x += room * 0.25f) {
                const engine::UiRect around{x - room, y - room, 2 * room, 2 * room};
                bool free = around.Intersect(window).IsEmpty();
                for (const ScreenElement& e : hud) free = free && around.Intersect(e.rect).IsEmpty();
                if (!free) continue;
                const engine::Vector2 at(x, y);
                scene.Frames(1, [&] { scene.Input().TouchDown(kFinger, at); });
                // The push goes exactly to the right edge of the square just found free, so the
                // finger never crosses the window or the HUD.
                scene.Frames(2, [&] { scene.Input().TouchMove(kFinger, at + engine::Vector2(room, 0.0f)); });
                // Read while the finger is still down, because the direction is wanted during the
                // push and not after the release.
                const float pushed = stick->Direction().x;
                scene.Frames(1, [&] { scene.Input().TouchUp(kFinger, at + engine::Vector2(room, 0.0f)); });
                // The first free place decides the result; no other is tried if the stick fails to
                // move there.
                return pushed > 0.5f;
            }
        }
        // Reached only when no grid point has a free square around it, so false can mean either no
        // room or a stick that did not respond.
        return false;
    }

    // Built with the shape under test before SetUp runs, so the layout is loaded at that size from
    // the start.
    GameScene scene{GetParam().size};
};

TEST_P(WindowsOverHudTest, TheUpgradesCloseViewShowsTheVehicleBesideTheWindowAndNoArrow) {
    auto* system = scene.GetBootstrap()->GetSystem<UpgradesSystem>();
    auto* window = engine::FindObjectOfType<UpgradesUIScreen>();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(window, nullptr);
    TutorialArrowComponent* arrow = scene.Game()->tutorialArrowComponent.Get();
    ASSERT_NE(arrow, nullptr);
    // The arrow points elsewhere while the player drops in at the pad.
    arrow->SetTarget(scene.Game()->mapComponent->GetTransform());
    scene.Frames(30);
    // Proves the arrow was showing before the window opens; otherwise the later check that its
    // parts are hidden could pass for the wrong reason.
    ASSERT_TRUE(arrow->GetGameObject()->IsActiveInHierarchy());

    engine::Transform* zone = scene.Game()->upgradeComponent->GetTransform();
    // The vehicle is placed on the pad rather than driven there, about 1.7 units from the zone's
    // origin (1.2 along both x and z).
    scene.Vehicle()->GetTransform()->SetPosition(zone->GetPosition() + engine::Vector3(1.2f, 0.0f, 1.2f));
    for (int i = 0; i < 90 && !(system->IsParked() && window->IsOpen()); ++i) scene.Frames(1);
    ASSERT_TRUE(window->IsOpen());
    scene.Frames(90);  // the pop-in and the camera's swing

    const engine::UiRect panel = ScreenRectOf(window->upgradesWindow.Get());
    const engine::Vector2 screen(GetParam().size);
    ASSERT_FALSE(panel.IsEmpty());
    EXPECT_TRUE(Inside(panel, engine::UiRect{0, 0, screen.x, screen.y})) << "the window is on the screen";
    ExpectNoPieceBeside(panel);

    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 at = camera->WorldToScreenPoint(scene.Vehicle()->GetTransform()->GetPosition());
    // A point behind the camera can still project to plausible x and y, so the depth has to be
    // positive before they are used.
    ASSERT_GT(at.z, 0.0f);
    const engine::Vector2 vehicle(at);
    EXPECT_TRUE((engine::UiRect{0, 0, screen.x, screen.y}.Contains(vehicle))) << "the vehicle is in the picture";
    // Applies to the 1280 x 720 and 1920 x 1080 shapes. In portrait the vehicle only has to be
    // within the screen and may lie under the panel.
    if (screen.x > screen.y) {
        EXPECT_FALSE(panel.Contains(vehicle)) << "a landscape window leaves the vehicle in sight";
    }

    // The arrow's child parts are checked, not the arrow object itself.
    for (engine::Transform* part : arrow->GetTransform()->Children())
        EXPECT_FALSE(part->GetGameObject()->IsActiveInHierarchy()) << "the arrow hangs out of the close view";
    window->Hide(true);
    scene.Frames(30);
    ASSERT_FALSE(window->IsOpen());
    for (engine::Transform* part : arrow->GetTransform()->Children())
        EXPECT_TRUE(part->GetGameObject()->IsActiveInHierarchy()) << "the arrow is back with the driving view";
}

TEST_P(WindowsOverHudTest, TheMapLeavesRoomToSteerAndTheHudNamesTheChosenLevelAtOnce) {
    auto* system = scene.GetBootstrap()->GetSystem<MapSystem>();
    auto* window = engine::FindObjectOfType<MapUIScreen>();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(window, nullptr);
    // Both stars go to level index 0, so this test gives none to index 1, the level chosen below.
    scene.Player()->levelsData->AddStar(0);
    scene.Player()->levelsData->AddStar(0);
    // The map is opened through its system, without moving the vehicle onto a pad.
    system->OpenMap();
    scene.Frames(30);  // the pop-in
    ASSERT_TRUE(window->IsShown());

    const engine::UiRect panel = ScreenRectOf(window->upgradesWindow.Get());
    const engine::Vector2 screen(GetParam().size);
    ASSERT_FALSE(panel.IsEmpty());
    EXPECT_TRUE(Inside(panel, engine::UiRect{0, 0, screen.x, screen.y})) << "the map is on the screen";
    ExpectNoPieceBeside(panel);
    EXPECT_TRUE(StickMovesFromAFreePlace(panel)) << "no room off the map to steer the vehicle off its pad";

    // The index counts from zero while the labels count from one, so index 1 must read "2".
    system->ChangeLevel(1);
    scene.Frames(2);
    // The map must still be open here, or the label checks would not show that the HUD changes
    // before it closes.
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(scene.Hud()->LevelText->GetText(), "2") << "the HUD's level number";
    const auto* badge = engine::FindObjectOfType<LevelBadgeComponent>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->levelText->GetText(), "2") << "the badge";
    EXPECT_FALSE(badge->litFlag->IsActiveSelf()) << "the chosen level has no second star yet";
}

// Wherever a thumb lands, even on the capacity bar or the top row, the
// stick comes up (and pushes to its full reach) clear of the HUD.
TEST_P(WindowsOverHudTest, TheStickComesUpClearOfTheHud) {
    engine::Joystick* stick = scene.Hud()->Joystick.Get();
    ASSERT_NE(stick, nullptr);
    const engine::Vector2 screen(GetParam().size);
    const std::vector<ScreenElement> hud = HudElements();
    // Indices 3 and 0 follow the order in HudElements.
    const engine::UiRect bar = hud[3].rect;
    const engine::UiRect money = hud[0].rect;
    const engine::Vector2 landings[] = {
        bar.Center(), {bar.x + 0.1f * bar.width, bar.Center().y}, {money.Center().x, money.Center().y}, screen * 0.5f};
    for (const engine::Vector2 at : landings) {
        SCOPED_TRACE(testing::Message() << "landing at " << at.x << ", " << at.y);
        scene.Frames(1, [&] { scene.Input().TouchDown(kFinger, at); });
        // The finger stays down through all three pushes, so each one starts from where the last
        // left the stick.
        for (const engine::Vector2 push : {engine::Vector2(0, -1), engine::Vector2(-1, 0), engine::Vector2(0, 1)}) {
            // The scale factor turns the handle's range into screen pixels, the unit of the
            // touches. Doubling it carries the finger past the limit: a range of 50 at scale 2
            // gives 100 pixels, and the finger goes 200 from its landing.
            const float range = stick->GetHandleRange() * scene.Hud()->GetComponent<engine::Canvas>()->ScaleFactor();
            scene.Frames(2, [&] { scene.Input().TouchMove(kFinger, at + push * range * 2.0f); });
            // Base and knob are measured again after every push, since either may have moved; the
            // HUD rectangles were taken once, before the first touch.
            const engine::UiRect base = ScreenRectOf(stick->GetBackground()->GetGameObject());
            const engine::UiRect knob = ScreenRectOf(stick->GetHandle()->GetGameObject());
            for (const ScreenElement& e : hud) {
                EXPECT_TRUE(base.Intersect(e.rect).IsEmpty()) << "the stick's base over the " << e.name;
                EXPECT_TRUE(knob.Intersect(e.rect).IsEmpty()) << "the stick's knob over the " << e.name;
            }
        }
        // Ends the press so that the next landing brings the stick up afresh.
        scene.Frames(1, [&] { scene.Input().TouchUp(kFinger, at); });
    }
}

// Four shapes, two portrait and two landscape, with three tests each make twelve runs. A shape
// added here also goes through the branch for landscape if it is wider than tall.
INSTANTIATE_TEST_SUITE_P(Screens, WindowsOverHudTest,
                         ::testing::Values(ScreenShape{"Portrait540x960", {540, 960}},
                                           ScreenShape{"Tall1080x2340", {1080, 2340}},
                                           ScreenShape{"Landscape1280x720", {1280, 720}},
                                           ScreenShape{"Landscape1920x1080", {1920, 1080}}),
                         verdant::test::ParamName{});

}  // namespace windows_over_hud
}  // namespace verdant::test
