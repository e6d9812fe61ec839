/*
 * Checks level configuration built in code: entries keep their place in the list, give back what
 * their constructor took, and are registered under the names that data files use. It also covers
 * the reference to a level's template object, which may be empty from the start or become empty
 * when the object is destroyed.
 */
#include "model/LevelsConfig.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(LevelsConfig, IndexesItsEntriesByLevelAndReadsThemBack) {
    // Created before the game object below, which lives in it.
    engine::Engine engine;
    engine::GameObject* first = engine::CreateGameObject("Level0");
    const engine::Color top{0.1f, 0.8f, 0.2f, 1.0f};
    const engine::Color bottom{0.0f, 0.4f, 0.1f, 1.0f};
    const LevelsConfig config({
        SingleLevelConfig(first, top, bottom, 5, 100, 300, 40, 1, 3),
        SingleLevelConfig(nullptr, bottom, top, 6, 120, 360, 60, 2, 4),
    });
    ASSERT_EQ(config.Configs().size(), 2u);
    // A reference into the config and not a copy, so the check after the template is destroyed
    // reads the very same entry.
    const SingleLevelConfig& level0 = config.Configs()[0];
    EXPECT_EQ(level0.Level().Get(), first);
    EXPECT_EQ(level0.ColorTopGrass(), top);
    EXPECT_EQ(level0.ColorBottomGrass(), bottom);
    EXPECT_EQ(level0.MoneyFlyReward(), 5);
    EXPECT_EQ(level0.MoneyRewardFirst(), 100);
    EXPECT_EQ(level0.MoneyRewardSecond(), 300);
    EXPECT_EQ(level0.GrassComplexityIncreaseIndex(), 40);
    EXPECT_EQ(level0.DefaultComplexityLevel(), 1);
    EXPECT_EQ(level0.ComplexityHighLevel(), 3);
    EXPECT_EQ(config.Configs()[1].Level().Get(), nullptr);
    EXPECT_EQ(config.Configs()[1].ComplexityHighLevel(), 4);
    // Without a list of its own a level takes the stars system's thresholds.
    EXPECT_TRUE(level0.StarPercents().empty());
    // A destroyed template reads as none rather than dangling.
    engine::DestroyImmediate(first);
    EXPECT_EQ(level0.Level().Get(), nullptr);
}

TEST(SingleLevelConfig, KeepsTheStarThresholdsALevelGivesInOrder) {
    // The thresholds are a last, optional argument; the entries in the test above leave them out.
    const SingleLevelConfig level(nullptr, {}, {}, 1, 2, 3, 4, 5, 6, {25, 50, 90});
    EXPECT_EQ(level.StarPercents(), (std::vector<int32_t>{25, 50, 90}));
}

TEST(SingleLevelConfig, RegistersItsFieldsUnderTheirDataNames) {
    const engine::TypeInfo& type = SingleLevelConfig::StaticType();
    for (const char* name :
         {"Level", "ColorTopGrass", "ColorBottomGrass", "MoneyFlyReward", "MoneyRewardFirst", "MoneyRewardSecond",
          "GrassComplexityIncreaseIndex", "DefaultComplexityLevel", "ComplexityHighLevel", "StarPercents"}) {
        const engine::FieldInfo* field = type.FindField(name);
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->load) << name;
    }
    // Compared by address, so the field must refer to the one type record of GameObject.
    EXPECT_EQ(type.FindField("Level")->refTarget, &engine::GameObject::StaticType());
    EXPECT_TRUE(LevelsConfig::StaticType().IsSubclassOf(engine::Asset::StaticType()));
}

}  // namespace
