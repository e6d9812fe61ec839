// The numbers a player reads off the HUD besides the money: the load on the
// capacity bar and the level's number on the badge.
#include <gtest/gtest.h>

#include <string>

#include "support/GameScene.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/ui/Text.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerData.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

// Changes the load or the saved level through the game's own objects, runs frames, and compares
// the exact text the HUD then shows. The load is changed in the running scene, while the level
// index goes through a save and a relaunch. A frame has to run between a change and the reading of
// its text.
TEST(HudNumbers, TheCapacityBarCountsTheLoadAndSaysFull) {
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    scene.Frames(3);
    const engine::Text* count = scene.Hud()->CapacityText.Get();
    ASSERT_NE(count, nullptr) << "the capacity bar has a count";
    StackComponent* stack = scene.Vehicle()->StackComponent();
    const int capacity = stack->Capacity();
    // With a capacity of one, the first cube would already fill the stack and the "1 / n" text
    // could not be seen.
    ASSERT_GE(capacity, 2);
    EXPECT_EQ(count->GetText(), "0 / " + std::to_string(capacity));
    stack->PushTestCube();
    scene.Frames(1);
    EXPECT_EQ(count->GetText(), "1 / " + std::to_string(capacity));
    while (stack->ItemsCount() < capacity) stack->PushTestCube();
    scene.Frames(1);
    EXPECT_EQ(count->GetText(), "FULL");
    EXPECT_TRUE(count->GetGameObject()->IsActiveInHierarchy());
}

TEST(HudNumbers, TheLevelBadgeShowsTheLevelNumberCountedFromOne) {
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    scene.Frames(3);
    const engine::Text* number = scene.Hud()->LevelText.Get();
    ASSERT_NE(number, nullptr) << "the level badge has a number";
    EXPECT_EQ(number->GetText(), "1");

    // The stored index counts from zero, so 2 has to read as "3". It must be saved before the
    // relaunch, which reads the record back.
    scene.Player()->levelIndex = 2;
    scene.GetBootstrap()->SaveGame();
    ASSERT_TRUE(scene.Relaunch(error)) << error;
    for (int i = 0; i < 300 && !(scene.Game() && scene.Game()->canMove); ++i) scene.Frames(1);
    // Fetched again because the earlier pointer came from the HUD before the relaunch.
    number = scene.Hud()->LevelText.Get();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetText(), "3");
}

}  // namespace
}  // namespace verdant::test
