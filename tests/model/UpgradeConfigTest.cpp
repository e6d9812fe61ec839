/*
 * Checks how an upgrade's price and value follow from its level: a base plus a step times the
 * level, with the level held at a cap. Prices are whole numbers, truncated and kept inside the
 * 32-bit range, while values stay floats. The constructor takes base price, price step, base
 * value, value step, cap and kind, so tests of one half pass zeros for the other.
 */
#include "model/UpgradeConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PriceCase {
    float priceMultiplier;
    int32_t level;
    int32_t expected;
};

TEST(UpgradeConfig, PriceGrowsLinearlyWithTheStepTruncatedAfterMultiplying) {
    const std::vector<PriceCase> cases = {
        {37.5f, 0, 100},
        {37.5f, 1, 137},
        {37.5f, 2, 175},
        {37.5f, 3, 212},
        {37.5f, 4, 250},
        // The product is truncated, not the step: +0, 2, 5, 7, 10.
        {2.5f, 0, 100},
        {2.5f, 1, 102},
        {2.5f, 2, 105},
        {2.5f, 3, 107},
        {2.5f, 4, 110},
        // Level 0 is the base price whatever the step holds.
        {1e9f, 0, 100},
        // Negative levels pass through; truncation is toward zero.
        {37.5f, -1, 63},
    };
    for (const PriceCase& c : cases) {
        const UpgradeConfig config(100, c.priceMultiplier, 0.0f, 0.0f, 10, EUpgrade::PlayerSpeed);
        EXPECT_EQ(config.GetPrice(c.level), c.expected) << "step " << c.priceMultiplier << " level " << c.level;
    }
}

TEST(UpgradeConfig, LevelsAboveTheCapPriceAndValueAsTheCap) {
    const UpgradeConfig config(50, 12.3f, 1.0f, 0.35f, 4, EUpgrade::FactorySpeed);
    for (int32_t level : {5, 6, 100, 2147483647}) {
        EXPECT_EQ(config.GetPrice(level), config.GetPrice(4)) << level;
        EXPECT_EQ(config.GetValue(level), config.GetValue(4)) << level;
    }
    EXPECT_EQ(config.GetPrice(4), 50 + 49);  // 12.3f * 4 = 49.2
    EXPECT_NE(config.GetPrice(3), config.GetPrice(4));
    EXPECT_EQ(config.MaxLevel(), 4);
    EXPECT_EQ(config.Type(), EUpgrade::FactorySpeed);
}

TEST(UpgradeConfig, ValueIsBasePlusStepInSinglePrecisionWithoutRounding) {
    const UpgradeConfig config(0, 0.0f, 3.0f, 0.1f, 20, EUpgrade::PlayerStack);
    // Level -2 gives 3.0 - 0.2 = 2.8: there is a cap above but no floor at zero.
    for (int32_t level = -2; level <= 25; ++level) {
        const int32_t capped = level < 20 ? level : 20;
        const float step = 0.1f * static_cast<float>(capped);
        EXPECT_EQ(config.GetValue(level), 3.0f + step) << level;
    }
    // A stack value of 7.9 gives a capacity of 7 to a consumer truncating it.
    const UpgradeConfig stack(0, 0.0f, 7.0f, 0.9f, 5, EUpgrade::PlayerStack);
    EXPECT_FLOAT_EQ(stack.GetValue(1), 7.9f);
    EXPECT_EQ(static_cast<int32_t>(stack.GetValue(1)), 7);
}

TEST(UpgradeConfig, PricesBeyondTheIntegerRangeSaturate) {
    // Unbounded, this price would be 2e9 + 5 * 1e9 = 7e9, far past 2147483647.
    const UpgradeConfig huge(2000000000, 1e9f, 0.0f, 0.0f, 10, EUpgrade::PlayerSpeed);
    EXPECT_EQ(huge.GetPrice(5), 2147483647);
    const UpgradeConfig negative(-2000000000, -1e9f, 0.0f, 0.0f, 10, EUpgrade::PlayerSpeed);
    EXPECT_EQ(negative.GetPrice(5), -2147483647 - 1);
}

TEST(UpgradeConfig, IsAnAssetWithItsFieldsRegisteredByName) {
    const engine::TypeInfo& type = UpgradeConfig::StaticType();
    EXPECT_TRUE(type.IsSubclassOf(engine::Asset::StaticType()));
    for (const char* name : {"BasePrice", "PriceMultiplier", "BaseValue", "ValueMultiplier", "MaxLevel", "Type"}) {
        const engine::FieldInfo* field = type.FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->load) << name;
    }
}

}  // namespace
