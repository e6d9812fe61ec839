/*
 * Loads the game's real content folder into a fresh asset database for every test and checks
 * relations between its values: prices, upgrade values and level rewards that rise step by step,
 * and item types found in their folder. A few exact values are pinned as well, so changing those
 * assets means changing the numbers here.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "items/ItemConfig.h"
#include "model/LevelsConfig.h"
#include "model/UpgradeConfig.h"

namespace {

// The game's own configuration, as shipped under assets/config.
struct ConfigAssetsTest : testing::Test {
    ConfigAssetsTest() {
        // The members declared below are already built when this body runs, and the loader comes
        // after the database it refers to.
        auto loaded = engine::AssetFolder(VERDANT_TEST_ASSET_DIR).LoadContent(loader, engine);
        EXPECT_TRUE(loaded) << loaded.Message();
    }
    engine::Engine engine;
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
};

TEST_F(ConfigAssetsTest, OneUpgradeCurvePerKindWithPricesThatGrow) {
    const std::vector<UpgradeConfig*> upgrades = assets.FindAll<UpgradeConfig>();
    std::set<EUpgrade> kinds;
    for (const UpgradeConfig* config : upgrades) {
        // Inserting into a set reports false for a value already present, which is how a second
        // curve of the same kind is caught.
        EXPECT_TRUE(kinds.insert(config->Type()).second) << config->AssetId() << " repeats a kind";
        // Levels count from 0 to MaxLevel() - 1. With fewer than two, the loop below would have no
        // pair to compare and would pass without checking anything.
        EXPECT_GE(config->MaxLevel(), 2) << config->AssetId();
        for (int32_t level = 1; level < config->MaxLevel(); ++level) {
            EXPECT_GT(config->GetPrice(level), config->GetPrice(level - 1)) << config->AssetId() << " " << level;
            EXPECT_GT(config->GetValue(level), config->GetValue(level - 1)) << config->AssetId() << " " << level;
        }
    }
    EXPECT_EQ(kinds.size(), 5u);
    const auto* stack = assets.Find<UpgradeConfig>("playerStackUpgrade");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Type(), EUpgrade::PlayerStack);
    EXPECT_EQ(stack->GetPrice(0), 60);
    // The cast drops the fraction, so any value from 5 up to but not including 6 passes.
    EXPECT_EQ(static_cast<int32_t>(stack->GetValue(0)), 5);
}

TEST_F(ConfigAssetsTest, TheLevelListPaysMoreLevelByLevel) {
    const auto* levels = assets.Find<LevelsConfig>("levelsConfig");
    ASSERT_NE(levels, nullptr);
    ASSERT_GE(levels->Configs().size(), 2u);
    // Each entry is compared with the one before it, so the loop starts at 1 and needs the two
    // entries demanded above.
    for (size_t i = 1; i < levels->Configs().size(); ++i) {
        const SingleLevelConfig& a = levels->Configs()[i - 1];
        const SingleLevelConfig& b = levels->Configs()[i];
        EXPECT_GT(b.MoneyFlyReward(), a.MoneyFlyReward()) << i;
        EXPECT_GT(b.MoneyRewardFirst(), a.MoneyRewardFirst()) << i;
        EXPECT_GT(b.MoneyRewardSecond(), a.MoneyRewardSecond()) << i;
    }
    const SingleLevelConfig& first = levels->Configs()[0];
    // Colour channels are floats from 0 to 1: the byte 0xD9 is 217, and 217 / 255 is about 0.851.
    EXPECT_FLOAT_EQ(first.ColorTopGrass().g, 0xD9 / 255.0f);
    EXPECT_FLOAT_EQ(first.ColorTopGrass().a, 1.0f);
}

TEST_F(ConfigAssetsTest, TheItemDemoTypesSitInTheirResourceFolder) {
    auto found = assets.FindAllInFolder<ItemConfig>("ItemsDemo");
    ASSERT_TRUE(found) << found.Message();
    const std::vector<ItemConfig*>& items = found.Value();
    std::set<std::string> ids;
    for (const ItemConfig* item : items) ids.insert(item->Id());
    // Comparing sets ignores the order in which the folder is searched.
    EXPECT_EQ(ids, (std::set<std::string>{"stone", "wood", "pickaxe"}));
    const auto* stone = assets.Find<ItemConfig>("stone");
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->HasMaxValue());
    EXPECT_EQ(stone->MaxValue(), 20.0f);
    ASSERT_TRUE(stone->Icon());
    EXPECT_EQ(stone->Icon()->AssetId(), "stoneIcon");
}

}  // namespace
