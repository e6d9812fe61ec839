/*
 * Checks the money rules of a player record, the defaults of a new one and access to money by
 * name. The money test runs a table of cases, each on a fresh record, and counts raised change
 * events through a subscription. The other two tests read a new record directly and through its
 * type information.
 */
#include "engine/core/Event.h"
#include "framework/PlayerData.h"

#include <gtest/gtest.h>

namespace {

// Money starts at before, then set is requested. The table expects stored to lie within 0 to
// 9999999, and raises to be true where set differs from before.
struct MoneyCase {
    int32_t before;
    int32_t set;
    int32_t stored;
    bool raises;
};

TEST(PlayerData, MoneyIsClampedAndRaisesWhenTheRequestedValueDiffers) {
    engine::SubscriptionList subscriptions;
    const MoneyCase cases[] = {
        {0, -5, 0, true},  // measured against -5, not the clamped 0
        {10, -5, 0, true},
        {0, 12000000, 9999999, true},
        {9999999, 12000000, 9999999, true},  // above the cap while at the cap still raises
        {9999999, 9999999, 9999999, false},
        {120, 120, 120, false},  // the same value raises nothing
        {0, 0, 0, false},
        {0, 2147483647, 9999999, true},
        {5, -2147483647 - 1, 0, true},  // no overflow in the change
        {5, 6, 6, true},
    };
    for (const MoneyCase& c : cases) {
        PlayerData data;
        data.SetMoney(c.before);
        int raised = 0;
        // Subscribing after the first SetMoney leaves that call uncounted, so raised reflects the
        // second call alone.
        subscriptions.Add(data.OnMoneyChanged.Subscribe([&] { ++raised; }));
        data.SetMoney(c.set);
        EXPECT_EQ(data.GetMoney(), c.stored) << c.before << " -> " << c.set;
        EXPECT_EQ(raised, c.raises ? 1 : 0) << c.before << " -> " << c.set;
    }
}

TEST(PlayerData, ANewRecordHasTheFirstLaunchDefaults) {
    PlayerData data;
    EXPECT_FALSE(data.playedBefore);
    EXPECT_TRUE(data.vibrationsOn);
    EXPECT_EQ(data.levelIndex, 0);
    EXPECT_EQ(data.GetMoney(), 0);
    ASSERT_NE(data.upgradesData, nullptr);
    ASSERT_NE(data.levelsData, nullptr);
    ASSERT_NE(data.analyticsLevelsData, nullptr);
    EXPECT_FALSE(data.upgradesData->upgrades.has_value());
    EXPECT_FALSE(data.levelsData->levelsDDataDict.has_value());
    EXPECT_FALSE(data.analyticsLevelsData->levelsStarted.has_value());
    EXPECT_FALSE(data.analyticsLevelsData->levelsCompleted.has_value());
}

TEST(PlayerData, MoneyIsReachableByNameThroughItsProperty) {
    PlayerData data;
    const engine::PropertyInfo* money = PlayerData::StaticType().FindProperty("Money", false);
    ASSERT_NE(money, nullptr);
    // Writing by name meets the same cap as SetMoney: 12000000 reads back as 9999999.
    ASSERT_TRUE(money->set(&data, std::any(int32_t{12000000})));
    EXPECT_EQ(std::any_cast<int32_t>(money->get(&data)), 9999999);
    const engine::FieldInfo* field = PlayerData::StaticType().FindField("money");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isPrivate);
}

}  // namespace
