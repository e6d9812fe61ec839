/*
 * Checks how flowers grow as the points of a level are laid: how many, of which kinds, where they
 * stand and how they reach their scale. Each test builds a level, starts the system with a number
 * of template kinds, and most then lay all points and look at the flowers found under the level.
 * The random generator is seeded before the level is made wherever flowers are expected, so the
 * draws repeat from run to run. Growth needs steps after the laying, since a new flower starts at
 * scale zero.
 */
#include "systems/FlowersSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "components/FlowerComponent.h"
#include "engine/log/LogCapture.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "support/ProgressScene.h"

namespace {

using progress_test::ProgressFixture;

struct FlowersSystemTest : ProgressFixture {
    // Makes the templates as root objects, outside the level, so a search under the level never
    // counts them. Their names, "Flower 0", "Flower 1" and so on, carry over to the grown flowers
    // and let tests tell the kinds apart. Zero kinds leaves the system's list empty.
    FlowersSystem* StartWithKinds(int kinds, LevelComponent* onLevel) {
        for (int i = 0; i < kinds; ++i) {
            engine::GameObject* kind = engine::CreateGameObject("Flower " + std::to_string(i));
            kind->AddComponent<FlowerComponent>();
            templates.push_back(kind);
        }
        return Start<FlowersSystem>(onLevel, [this](FlowersSystem& s) {
            for (engine::GameObject* t : templates) s.flowers.emplace_back(t);
        });
    }
    // Leaves out inactive objects, so spares made ahead and still waiting are not taken for grown
    // flowers.
    std::vector<FlowerComponent*> Grown(LevelComponent& on) const {
        return on.GetGameObject()->GetComponentsInChildren<FlowerComponent>();
    }

    std::vector<engine::GameObject*> templates;
};

TEST_F(FlowersSystemTest, AboutAThirdOfTheLaidPointsGrowAFlower) {
    engine::Random::Seed(1);
    LevelComponent* level = MakeLevel(2000);
    StartWithKinds(3, level);
    while (level->FilledPoints() < level->TotalPoints()) LayNext(*level);
    const double share = static_cast<double>(Grown(*level).size()) / 2000.0;
    // 0.35 of 2000 points is 700 flowers, and the tolerance accepts about 640 to 760. For
    // independent draws that is nearly three standard deviations, so another seed should rarely
    // fall outside.
    EXPECT_NEAR(share, 0.35, 0.03);
    // Every kind grows somewhere.
    std::set<std::string> kinds;
    for (FlowerComponent* f : Grown(*level)) kinds.insert(f->GetGameObject()->GetName());
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(FlowersSystemTest, FlowersStandOnTheGroundUnderTheLevelTurnedAboutTheVerticalOnly) {
    engine::Random::Seed(7);
    LevelComponent* level = MakeLevel(60, 0, 1.5f);
    StartWithKinds(2, level);
    while (level->FilledPoints() < level->TotalPoints()) LayNext(*level);
    const std::vector<FlowerComponent*> grown = Grown(*level);
    ASSERT_FALSE(grown.empty());
    for (FlowerComponent* f : grown) {
        engine::Transform* t = f->GetTransform();
        EXPECT_EQ(t->GetParent(), level->GetTransform());
        // This is the world position, so the flower stands at ground height although it is a child
        // of the level.
        EXPECT_EQ(t->GetPosition().y, 0.0f);
        EXPECT_EQ(t->GetPosition().x, std::round(t->GetPosition().x)) << "on a point's x";
        EXPECT_EQ(t->GetPosition().z, 0.0f);
        // If the turned up vector still points up, the flower is not tilted and its rotation can
        // only be a heading.
        const engine::Vector3 up = t->GetRotation() * engine::kUp;
        EXPECT_NEAR(up.y, 1.0f, 1e-5f);
        const engine::Vector3 euler = engine::RotationToEuler(t->GetRotation());
        // Brings a negative angle into 0 to 360 before the rounding check: -90 becomes 270, while
        // 90 becomes 450 and then 90 again.
        const float heading = std::fmod(euler.y + 360.0f, 360.0f);
        EXPECT_NEAR(heading, std::round(heading), 1e-2f) << "whole degrees";
    }
}

TEST_F(FlowersSystemTest, ARestoredLevelsFlowersComeDownWithItOntoTheYard) {
    engine::Random::Seed(5);
    LevelComponent* level = MakeLevel(60, 0, 1.5f);
    level->GetTransform()->SetPosition({0.0f, 6.0f, 4.0f});  // waiting to slide in
    StartWithKinds(1, level);
    while (level->FilledPoints() < level->TotalPoints()) LayNext(*level);
    // The level drops by 6 and its children drop with it. A flower put at world height 0 while the
    // level was still raised would now be at -6, so height has to be taken relative to the level.
    level->GetTransform()->SetPosition({0.0f, 0.0f, 4.0f});
    const std::vector<FlowerComponent*> grown = Grown(*level);
    ASSERT_FALSE(grown.empty());
    for (FlowerComponent* f : grown) EXPECT_FLOAT_EQ(f->GetTransform()->GetPosition().y, 0.0f);
}

TEST_F(FlowersSystemTest, AFlowerGrowsFromNothingToItsDrawnScaleInFiveSeconds) {
    engine::Random::Seed(3);
    LevelComponent* level = MakeLevel(100);
    StartWithKinds(1, level);
    while (level->FilledPoints() < level->TotalPoints()) LayNext(*level);
    const std::vector<FlowerComponent*> grown = Grown(*level);
    ASSERT_FALSE(grown.empty());
    // Both start beyond the values expected, so the first flower replaces them.
    float smallest = 10.0f, largest = 0.0f;
    for (FlowerComponent* f : grown) {
        // No step has run since the laying, so growth has not begun.
        EXPECT_EQ(f->GetTransform()->GetLocalScale(), engine::Vector3(0.0f));
        EXPECT_GE(f->grownScale, FlowersSystem::kMinScale);
        EXPECT_LE(f->grownScale, FlowersSystem::kMaxScale);
        smallest = std::min(smallest, f->grownScale);
        largest = std::max(largest, f->grownScale);
    }
    EXPECT_GT(largest - smallest, 0.1f) << "the scale is drawn, not fixed";
    // 240 steps fall just short of the growth time and the 15 below go past it, which pins the
    // duration from both sides.
    Step(240);
    const FlowerComponent* first = grown.front();
    EXPECT_LT(first->GetTransform()->GetLocalScale().x, first->grownScale);
    Step(15);
    for (FlowerComponent* f : grown)
        EXPECT_FLOAT_EQ(f->GetTransform()->GetLocalScale().y, f->grownScale) << f->GetGameObject()->GetName();
}

TEST_F(FlowersSystemTest, ALargeLevelMakesAFewOfEachKindUpFrontAndTheRestAsTheyAreLaid) {
    engine::Random::Seed(11);
    // 500 points over the limit up to which flowers are made ahead, so the level takes the path
    // that keeps only a few spares.
    const int32_t points = static_cast<int32_t>(FlowersSystem::kMadeUpFrontUpTo) + 500;
    LevelComponent* level = MakeLevel(points);
    StartWithKinds(2, level);
    Step(1);
    // Passing true includes inactive objects, so this counts waiting spares as well as grown
    // flowers.
    const auto all = [&] { return level->GetGameObject()->GetComponentsInChildren<FlowerComponent>(true); };
    EXPECT_EQ(all().size(), 2 * FlowersSystem::kSparePerKind) << "only the spares wait made";
    EXPECT_TRUE(Grown(*level).empty());
    while (level->FilledPoints() < level->TotalPoints()) LayNext(*level);
    const std::vector<FlowerComponent*> grown = Grown(*level);
    EXPECT_NEAR(static_cast<double>(grown.size()) / points, 0.35, 0.03);
    // An unused spare would make the full count larger than the grown one.
    EXPECT_EQ(all().size(), grown.size()) << "every spare was used, none made twice";
    std::set<std::string> kinds;
    for (FlowerComponent* f : grown) kinds.insert(f->GetGameObject()->GetName());
    EXPECT_EQ(kinds.size(), 2u);
    Step(5 * 60 + 15);
    for (FlowerComponent* f : grown) {
        EXPECT_GE(f->grownScale, FlowersSystem::kMinScale);
        EXPECT_FLOAT_EQ(f->GetTransform()->GetLocalScale().y, f->grownScale);
        EXPECT_EQ(f->GetTransform()->GetParent(), level->GetTransform());
    }
}

TEST_F(FlowersSystemTest, WithoutTemplatesItSaysSoAndGrowsNothing) {
    LevelComponent* level = MakeLevel(50);
    // The capture is set up before the start, because the missing templates are reported there and
    // not when a point is laid.
    engine::LogCapture log;
    StartWithKinds(0, level);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no flower templates"));
    while (level->FilledPoints() < level->TotalPoints()) LayNext(*level);
    EXPECT_TRUE(Grown(*level).empty());
}

}  // namespace
