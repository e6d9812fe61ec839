// The level's count of laid points follows its points as they change, without
// walking them: laying, making bare, destroying, copying and re-indexing.
#include <gtest/gtest.h>

#include <vector>

#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

struct LevelCountTest : testing::Test {
    LevelCountTest() {
        engine::GameObject* root = engine::CreateGameObject("Level");
        level = root->AddComponent<LevelComponent>();
        engine::GameObject* parent = engine::CreateGameObject("Points", root->GetTransform());
        level->parentPoints = parent->GetTransform();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* go = engine::CreateGameObject("Point", parent->GetTransform());
            points.push_back(go->AddComponent<GrassPointComponent>());
        }
    }
    ~LevelCountTest() override { engine.Shutdown(); }

    engine::Engine engine;
    LevelComponent* level = nullptr;
    std::vector<GrassPointComponent*> points;
};

TEST_F(LevelCountTest, CountsLayingAndMakingBareOncePerChange) {
    points[0]->SetFilled(true);  // laid before the level indexed its points
    level->InitLevel();
    EXPECT_EQ(level->FilledPoints(), 1);
    points[1]->SetFilled(true);
    points[1]->SetFilled(true);  // no change: counted once
    EXPECT_EQ(level->FilledPoints(), 2);
    points[0]->SetFilled(false);
    points[0]->SetFilled(false);
    EXPECT_EQ(level->FilledPoints(), 1);
    level->InitLevel();  // indexed again: the same count
    EXPECT_EQ(level->FilledPoints(), 1);
}

TEST_F(LevelCountTest, ADestroyedLaidPointLeavesTheCount) {
    level->InitLevel();
    points[2]->SetFilled(true);
    points[3]->SetFilled(true);
    engine::DestroyImmediate(points[2]->GetGameObject());
    EXPECT_EQ(level->FilledPoints(), 1);
    engine::DestroyImmediate(points[3]);  // the component alone
    EXPECT_EQ(level->FilledPoints(), 0);
}

TEST_F(LevelCountTest, ACopyOfALaidPointCountsOnlyOnceALevelIndexesIt) {
    level->InitLevel();
    points[0]->SetFilled(true);
    engine::GameObject* elsewhere = engine::Instantiate(*points[0]->GetGameObject());
    auto* copy = elsewhere->GetComponent<GrassPointComponent>();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->Filled());
    copy->SetFilled(false);  // belongs to no level: the count stays
    EXPECT_EQ(level->FilledPoints(), 1);
    copy->SetFilled(true);
    elsewhere->GetTransform()->SetParent(level->parentPoints.Get());
    level->InitLevel();
    EXPECT_EQ(level->FilledPoints(), 2);
    EXPECT_EQ(level->TotalPoints(), 5);
}

}  // namespace
