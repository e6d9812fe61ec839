// The game's tutorial steps in the game scene: what each sends, where it
// points the arrow and what completes it. The scene's own tutorial is
// emptied so each test runs the one step it looks at.

#include "tutorial/GameTutorialSteps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameScene.h"
#include "components/FactoryComponent.h"
#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "components/TutorialArrowComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "framework/GameData.h"
#include "services/Analytics.h"
#include "tutorial/TutorialSystem.h"

using verdant::test::GameScene;

namespace {

// Runs one step outside any node: begun by hand, its completion noted.
template <class S>
struct LoneStep {
    S step;
    int completions = 0;
    engine::ScopedSubscription counting;
    void Begin(TutorialSystem* system) {
        counting = step.CompleteEvent.Subscribe([this] { ++completions; });
        step.Begin(system);
    }
};

class GameTutorialStepsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error, GameScene::WithoutTutorial())) << error;
        scene.Frames(10);
        system = engine::FindObjectOfType<TutorialSystem>();
        ASSERT_NE(system, nullptr);
        ASSERT_NE(scene.Game(), nullptr);
        events.clear();
        sentBefore = Sent().size();
    }

    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        std::ifstream in(Analytics::EventsFile());
        for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["event"]);
        return names;
    }
    std::vector<std::string> NewlySent() const {
        const auto all = Sent();
        return {all.begin() + static_cast<std::ptrdiff_t>(sentBefore), all.end()};
    }
    GameData& Game() { return *scene.Game(); }
    TutorialArrowComponent& Arrow() { return *Game().tutorialArrowComponent; }

    GameScene scene;
    TutorialSystem* system = nullptr;
    std::vector<std::string> events;
    size_t sentBefore = 0;
};

using Names = std::vector<std::string>;

TEST_F(GameTutorialStepsTest, TheFactoryStepSendsBothEventsInOrderPointsAtTheFactoryAndWaitsForItsZone) {
    Game().actions.PlayerInFactoryZone();  // before the step: nothing to complete
    LoneStep<FactoryTutorialStep> factory;
    factory.step.tutorialStartedEventKey = "t_started";
    factory.step.tutorialEventKey = "t_factory";
    factory.Begin(system);
    EXPECT_EQ(NewlySent(), (Names{"t_started", "t_factory"}));
    EXPECT_TRUE(Arrow().GetGameObject()->IsActiveSelf());
    EXPECT_EQ(Arrow().Target(), Game().factoryComponent->GetTransform());
    EXPECT_EQ(factory.completions, 0);
    Game().actions.PlayerInFactoryZone();
    EXPECT_EQ(factory.completions, 1);
    // The arrow stays where it points until the next step moves it.
    EXPECT_EQ(Arrow().Target(), Game().factoryComponent->GetTransform());
    Game().actions.PlayerInFactoryZone();
    EXPECT_EQ(factory.completions, 1) << "no longer listening";
}

TEST_F(GameTutorialStepsTest, TheEmptyStackStepWaitsForAChangeThatLeavesTheStackEmpty) {
    StackComponent& stack = *Game().playerComponent->StackComponent();
    ASSERT_EQ(stack.ItemsCount(), 0);
    LoneStep<WaitEmptyStackTutorialStep> wait;
    wait.Begin(system);
    EXPECT_EQ(wait.completions, 0) << "an empty stack at begin does not count";
    stack.OnStackChanged.Raise();
    EXPECT_EQ(wait.completions, 1);
}

TEST_F(GameTutorialStepsTest, OnlyTheSecondStarCompletesTheStarsStep) {
    LoneStep<StarsWaitTutorialStep> stars;
    stars.Begin(system);
    Game().actions.StarGiven(0);
    Game().actions.StarGiven(2);
    EXPECT_EQ(stars.completions, 0);
    Game().actions.StarGiven(1);
    EXPECT_EQ(stars.completions, 1);
}

TEST_F(GameTutorialStepsTest, TheGrassStepPointsAtTheLevelAndHidesTheArrowOnTheFirstLaidPoint) {
    LoneStep<GrassTutorialStep> grass;
    grass.step.tutorialEventKey = "t_grass";
    grass.Begin(system);
    EXPECT_EQ(NewlySent(), (Names{"t_grass"}));
    ASSERT_NE(Game().levelComponent.Get(), nullptr);
    EXPECT_EQ(Arrow().Target(), Game().levelComponent->GetTransform());
    Game().actions.GrassInteract();
    EXPECT_EQ(grass.completions, 1);
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());
}

TEST_F(GameTutorialStepsTest, TheZoneStepsPointAtTheirZoneAndTheMapStepSendsItsEndOnlyOnCompletion) {
    LoneStep<UpgradesTutorialStep> upgrades;
    upgrades.step.tutorialEventKey = "t_upgrades";
    upgrades.Begin(system);
    EXPECT_EQ(Arrow().Target(), Game().upgradeComponent->GetTransform());
    Game().actions.PlayerInMapZone();
    EXPECT_EQ(upgrades.completions, 0);
    Game().actions.PlayerInUpgradeZone();
    EXPECT_EQ(upgrades.completions, 1);
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());

    LoneStep<MapTutorialStep> map;
    map.step.tutorialEventKey = "t_map";
    map.step.tutorialEndedEventKey = "t_end";
    map.Begin(system);
    EXPECT_EQ(NewlySent(), (Names{"t_upgrades", "t_map"}));
    EXPECT_EQ(Arrow().Target(), Game().mapComponent->GetTransform());
    Game().actions.PlayerInMapZone();
    EXPECT_EQ(map.completions, 1);
    EXPECT_EQ(NewlySent(), (Names{"t_upgrades", "t_map", "t_end"}));
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());
}

}  // namespace
