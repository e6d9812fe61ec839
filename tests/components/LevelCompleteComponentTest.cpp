// The level-complete moment over the shipped game scene: only the last laid
// point sets it off, once; the banner's button opens the map, and driving
// onto the map zone ends the pad's pulse.
#include <gtest/gtest.h>

#include <string>

#include "components/GrassPointComponent.h"
#include "components/LevelCompleteComponent.h"
#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "support/GameScene.h"
#include "systems/MapSystem.h"
#include "ui/MapUIScreen.h"

namespace verdant::test {
namespace {

// Brings the loaded game scene to a completed level without driving, then checks the banner, the
// confetti and the map pad's pulse. Points are filled directly on the level component, and the
// GrassInteract action then announces the change. Time passes only through scene.Frames, so the
// frame counts between checks decide which stage of the celebration is seen.
class LevelCompleteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(150);
        ASSERT_TRUE(scene.Game()->canMove);
    }
    LevelCompleteComponent& Moment() { return *engine::FindObjectOfType<LevelCompleteComponent>(true); }
    engine::Transform* Pad() { return scene.Game()->mapComponent->GetTransform()->GetChild(0); }
    // Every point but `bare` laid, then the hub hears of a laid point.
    void LayAllBut(int bare) {
        LevelComponent* level = scene.Game()->levelComponent.Get();
        // Skips the first points in iteration order and fills the rest. Nothing is ever cleared,
        // so LayAllBut(0) after LayAllBut(1) adds just the one point left over.
        int left = bare;
        for (const auto& [key, point] : level->Points()) {
            if (left > 0) {
                --left;
                continue;
            }
            point->SetFilled(true);
        }
        // Sent once after the loop, so listeners judge the finished state and not each point on
        // the way.
        scene.Game()->actions.GrassInteract();
    }
    bool ConfettiPlaying() {
        for (auto* burst :
             scene.Game()->mapComponent->GetGameObject()->GetComponentsInChildren<engine::ParticleSystemComponent>())
            if (burst->IsPlaying()) return true;
        return false;
    }

    GameScene scene;
};

TEST_F(LevelCompleteTest, OnlyTheLastPointSetsItOffAndOnlyOnce) {
    LayAllBut(1);
    scene.Frames(5);
    EXPECT_FALSE(Moment().banner->IsActiveSelf()) << "one point is still bare";
    EXPECT_FALSE(Moment().Celebrating());
    LayAllBut(0);
    scene.Frames(10);
    EXPECT_TRUE(Moment().banner->IsActiveSelf());
    EXPECT_TRUE(ConfettiPlaying());
    EXPECT_TRUE(Moment().Celebrating());
    scene.Frames(15);
    EXPECT_GT(Pad()->GetLocalScale().x, 1.01f) << "the pad swells";
    // Another 360 frames outlast the banner but not the pulse, which has no such time limit.
    scene.Frames(60 * 6);
    EXPECT_FALSE(Moment().banner->IsActiveSelf()) << "the banner goes after its time";
    EXPECT_TRUE(Moment().Celebrating()) << "the pad pulses until the vehicle comes";
    // The level is still full here, so a repeated announcement must not bring the banner back.
    scene.Game()->actions.GrassInteract();
    scene.Frames(5);
    EXPECT_FALSE(Moment().banner->IsActiveSelf()) << "once per level";
    // Called directly in place of driving there. No frame runs before the checks, so the pulse
    // must stop and the scale return to exactly 1 within this call.
    scene.GetBootstrap()->GetSystem<MapSystem>()->EnterMapZone(scene.Game()->mapComponent->GetTransform());
    EXPECT_FALSE(Moment().Celebrating());
    EXPECT_EQ(Pad()->GetLocalScale(), engine::Vector3(1.0f));
}

TEST_F(LevelCompleteTest, TheBannersButtonOpensTheMap) {
    LayAllBut(0);
    // Gives the banner time to appear before its button's place is measured.
    scene.Frames(30);
    const engine::Vector2 at =
        Moment().mapButton->GetGameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().Center();
    // Down and up share finger id 7, position and frame, which makes a tap and not a drag.
    scene.Frames(1, [&] {
        scene.Input().TouchDown(7, at);
        scene.Input().TouchUp(7, at);
    });
    scene.Frames(30);
    EXPECT_TRUE(engine::FindObjectOfType<MapUIScreen>(true)->IsShown());
    EXPECT_FALSE(Moment().Celebrating());
}

}  // namespace
}  // namespace verdant::test
