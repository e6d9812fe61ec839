/*
 * Checks the level kept for each upgrade kind and when the data asks to be saved. Reading a kind
 * not yet held stores it at 0 and raises OnSaveNeeded; AddLevel raises the level by one and asks
 * for a save as well.
 */
#include "engine/core/Event.h"
#include "model/UpgradesData.h"

#include <gtest/gtest.h>

namespace {

constexpr EUpgrade kAllKinds[] = {EUpgrade::PlayerSpeed, EUpgrade::PlayerStack, EUpgrade::CylinderSize,
                                  EUpgrade::CylinderPower, EUpgrade::FactorySpeed};

// Counts the save requests. The subscriptions are declared after the data, so they are destroyed
// first, and the handler holds this object's address, so it must stay where it was built.
struct CountingUpgrades {
    UpgradesData data;
    int saves = 0;
    CountingUpgrades() {
        subscriptions.Add(data.OnSaveNeeded.Subscribe([this] { ++saves; }));
    }
    engine::SubscriptionList subscriptions;
};

TEST(UpgradesData, FirstReadOfEachKindIsZeroAndAsksForOneSave) {
    CountingUpgrades u;
    EXPECT_FALSE(u.data.upgrades.has_value());
    for (EUpgrade kind : kAllKinds) EXPECT_EQ(u.data.GetLevel(kind), 0);
    EXPECT_EQ(u.saves, 5);
    ASSERT_TRUE(u.data.upgrades.has_value());
    EXPECT_EQ(u.data.upgrades->size(), 5u);
    // Known kinds read again save nothing.
    for (EUpgrade kind : kAllKinds) EXPECT_EQ(u.data.GetLevel(kind), 0);
    EXPECT_EQ(u.saves, 5);
}

TEST(UpgradesData, AddLevelOnAnUnreadKindGivesLevelOneAndSavesOnce) {
    CountingUpgrades u;
    u.data.AddLevel(EUpgrade::CylinderPower);
    // Creating the entry and raising it share one request.
    EXPECT_EQ(u.saves, 1);
    EXPECT_EQ(u.data.GetLevel(EUpgrade::CylinderPower), 1);
    EXPECT_EQ(u.saves, 1);
    u.data.AddLevel(EUpgrade::CylinderPower);
    EXPECT_EQ(u.data.GetLevel(EUpgrade::CylinderPower), 2);
    EXPECT_EQ(u.saves, 2);
    EXPECT_EQ(u.data.GetLevel(EUpgrade::PlayerSpeed), 0);  // other kinds untouched
}

TEST(UpgradesData, AddLevelHasNoCapButDoesNotOverflow) {
    UpgradesData data;
    data.upgrades.emplace();
    (*data.upgrades)[EUpgrade::PlayerStack] = 2147483646;
    // The first call reaches 2147483647 and the second leaves it there.
    data.AddLevel(EUpgrade::PlayerStack);
    data.AddLevel(EUpgrade::PlayerStack);
    EXPECT_EQ(data.GetLevel(EUpgrade::PlayerStack), 2147483647);
}

}  // namespace
