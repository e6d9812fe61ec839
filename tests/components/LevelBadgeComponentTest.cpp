// The HUD's level badge over the shipped game scene: its flag follows the
// saved stars (also after a restart), the flag flown in on the unlocking
// star lands on the badge's own place, the number is the level in play, and
// a tap opens the map window.
#include <gtest/gtest.h>

#include <string>

#include "components/LevelBadgeComponent.h"
#include "components/ProgressPanelComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "support/GameScene.h"
#include "systems/MapSystem.h"
#include "ui/GameUIScreen.h"
#include "ui/MapUIScreen.h"

namespace verdant::test {
namespace {

class LevelBadgeTest : public ::testing::Test {
protected:
    void SetUp() override { Launch(false); }
    void Launch(bool again) {
        std::string error;
        ASSERT_TRUE(again ? scene.Relaunch(error) : scene.Load(error)) << error;
        // The first level arrives: creation, painting and the slide in.
        scene.Frames(150);
        ASSERT_TRUE(scene.Game()->canMove);
    }
    LevelBadgeComponent& Badge() { return *engine::FindObjectOfType<LevelBadgeComponent>(); }
    static engine::UiRect RectOf(const engine::GameObject* object) {
        return object->GetComponent<engine::RectTransform>()->GetScreenRect();
    }

    GameScene scene;
};

TEST_F(LevelBadgeTest, TheFlagFollowsTheSavedStarsAlsoAfterARestart) {
    EXPECT_FALSE(Badge().litFlag->IsActiveSelf());
    EXPECT_EQ(Badge().levelText->GetText(), "1");
    for (int i = 0; i < 3; ++i) scene.Player()->levelsData->AddStar(0);
    scene.GetBootstrap()->SaveGame();
    Launch(true);
    EXPECT_TRUE(Badge().litFlag->IsActiveSelf()) << "three stars saved: the next level is open";
}

TEST_F(LevelBadgeTest, TheFlownFlagLandsOnTheBadgesFlag) {
    ProgressPanelComponent* panel = scene.Hud()->ProgressPanelComponent.Get();
    panel->AnimateLevelUnlock(1);
    scene.Frames(60);
    engine::Transform* slot = panel->flagPos.Get();
    ASSERT_EQ(slot->ChildCount(), 1);
    const engine::UiRect flown = RectOf(slot->GetChild(0)->GetGameObject());
    // The badge's own lit flag lies where its grey one does.
    const engine::UiRect own = RectOf(Badge().litFlag->GetTransform()->GetParent()->GetChild(0)->GetGameObject());
    EXPECT_NEAR(flown.Center().x, own.Center().x, 1.0f);
    EXPECT_NEAR(flown.Center().y, own.Center().y, 1.0f);
    EXPECT_NEAR(flown.width, own.width, 1.0f);
    EXPECT_NEAR(flown.height, own.height, 1.0f);
}

TEST_F(LevelBadgeTest, ALevelChangeShowsTheNewLevelsNumberAndFlag) {
    for (int i = 0; i < 2; ++i) scene.Player()->levelsData->AddStar(0);
    ProgressPanelComponent* panel = scene.Hud()->ProgressPanelComponent.Get();
    panel->AnimateLevelUnlock(1);
    scene.Frames(60);
    scene.GetBootstrap()->GetSystem<MapSystem>()->ChangeLevel(1);
    scene.Frames(200);
    ASSERT_TRUE(scene.Game()->canMove);
    EXPECT_EQ(Badge().levelText->GetText(), "2");
    EXPECT_FALSE(Badge().litFlag->IsActiveSelf()) << "level 2 holds no star yet";
    EXPECT_EQ(panel->flagPos->ChildCount(), 0) << "level 1's flag went with it";
}

TEST_F(LevelBadgeTest, ATapOnTheBadgeOpensTheMap) {
    auto* window = engine::FindObjectOfType<MapUIScreen>(true);
    ASSERT_FALSE(window->IsOpen());
    const engine::Vector2 at = RectOf(Badge().GetGameObject()).Center();
    scene.Frames(1, [&] {
        scene.Input().TouchDown(7, at);
        scene.Input().TouchUp(7, at);
    });
    scene.Frames(30);
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(window->MapButtons()[0].MapButtonComponent->IamHere->IsActiveSelf()) << "the map is filled";
}

}  // namespace
}  // namespace verdant::test
