/*
 * Tests the arithmetic of Item, an amount tied to an ItemConfig that may set a maximum. Changes go
 * through Add and Subtract, which clamp bounded amounts to the range from zero to the maximum and
 * raise OnValueChanged with the new amount; a refused operation logs an error and raises nothing.
 * The later tests cover how an item tracks its config's id and lifetime, and what a copy takes
 * along.
 */
#include "engine/core/Event.h"
#include "items/Item.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/log/LogCapture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

struct ItemFixture : testing::Test {
    ItemConfig bounded{"stone", true, 10.0f};
    ItemConfig unbounded{"wood", false, 0.0f};
    std::vector<float> changes;

    void Watch(Item& item) {
        subscriptions.Add(item.OnValueChanged.Subscribe([this](float v) { changes.push_back(v); }));
    }
    // The last member, so it is destroyed before changes, which the callbacks write to.
    engine::SubscriptionList subscriptions;
};

TEST_F(ItemFixture, AddClampsBoundedTypesOnlyAndRaisesTheNewAmount) {
    Item stone(&bounded, 8.0f);
    Item wood(&unbounded, 8.0f);
    Watch(stone);
    Watch(wood);
    // 8 + 5 gives 13: stone is cut to its maximum of 10, while wood keeps 13.
    stone.Add(5.0f);
    wood.Add(5.0f);
    EXPECT_EQ(stone.Count(), 10.0f);
    EXPECT_EQ(wood.Count(), 13.0f);
    // Stone would reach 10 - 50 = -40 and stops at 0; wood goes to 13 - 50 = -37.
    stone.Add(-50.0f);
    wood.Add(-50.0f);
    EXPECT_EQ(stone.Count(), 0.0f);
    EXPECT_EQ(wood.Count(), -37.0f);  // unbounded: no clamp at all
    EXPECT_EQ(changes, (std::vector<float>{10.0f, 13.0f, 0.0f, -37.0f}));
}

TEST_F(ItemFixture, SubtractNeedsEnoughAndOtherwiseLogsAndKeepsTheAmount) {
    Item stone(&bounded, 3.0f);
    Watch(stone);
    // An equal amount counts as enough, which is why subtracting exactly 3 succeeds further down
    // and leaves 0.
    EXPECT_TRUE(stone.CompareCount(3.0f));
    EXPECT_FALSE(stone.CompareCount(3.5f));
    LogCapture log;
    stone.Subtract(3.5f);
    EXPECT_EQ(stone.Count(), 3.0f);
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text,
              "You are trying to Subtract count that is bigger than count of this item. Consider using CompareCount() "
              "method before any Subtract operations. This ussue adressed to the item with id: stone");
    stone.Subtract(3.0f);
    EXPECT_EQ(stone.Count(), 0.0f);
    EXPECT_EQ(changes, std::vector<float>{0.0f});
}

TEST_F(ItemFixture, BoundedAmountsStayWithinZeroAndTheMaximumEitherWay) {
    engine::SubscriptionList subscriptions;
    struct Case {
        const char* name;
        bool bounded;
        float start;
        bool subtract;
        float amount;
        float expected;
    };
    // Some rows traced: 9 - (-5) = 14 is cut to 10; 12 - 1 = 11 is still above the maximum and
    // also becomes 10; 3e38 - (-3e38) = 6e38 is beyond the float range of about 3.4e38 and is held
    // at the largest finite value instead of infinity.
    const Case cases[] = {
        {"negative subtract stops at the maximum", true, 9.0f, true, -5.0f, 10.0f},
        {"negative subtract below the maximum", true, 3.0f, true, -5.0f, 8.0f},
        {"subtract everything", true, 9.0f, true, 9.0f, 0.0f},
        {"an amount above the maximum comes back down", true, 12.0f, true, 1.0f, 10.0f},
        {"add stops at the maximum", true, 9.0f, false, 5.0f, 10.0f},
        {"negative add stops at zero", true, 9.0f, false, -50.0f, 0.0f},
        {"unbounded: negative subtract has no ceiling", false, 9.0f, true, -5.0f, 14.0f},
        {"unbounded: subtract stays finite", false, 3e38f, true, -3e38f, std::numeric_limits<float>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item item(c.bounded ? &bounded : &unbounded, c.start);
        std::vector<float> seen;
        subscriptions.Add(item.OnValueChanged.Subscribe([&](float v) { seen.push_back(v); }));
        if (c.subtract)
            item.Subtract(c.amount);
        else
            item.Add(c.amount);
        EXPECT_EQ(item.Count(), c.expected);
        // One event per operation, carrying the amount after clamping and not the raw sum.
        EXPECT_EQ(seen, std::vector<float>{c.expected});
    }
}

TEST_F(ItemFixture, ItemsOfDifferentTypesDoNotMix) {
    Item stone(&bounded, 5.0f);
    const Item wood(&unbounded, 1.0f);
    Watch(stone);
    LogCapture log;
    stone.Add(wood);
    stone.Subtract(wood);
    EXPECT_FALSE(stone.CompareCount(wood));
    EXPECT_EQ(stone.Count(), 5.0f);
    EXPECT_TRUE(changes.empty());
    // One line each for Add, Subtract and CompareCount: the comparison reports the mismatch too,
    // rather than just returning false.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text,
              "You are trying to make math operation between two items with different type.stone and wood");

    const Item moreStone(&bounded, 2.0f);
    stone.Add(moreStone);
    EXPECT_EQ(stone.Count(), 7.0f);
    stone.Subtract(moreStone);
    EXPECT_EQ(stone.Count(), 5.0f);
    EXPECT_TRUE(stone.CompareCount(moreStone));
    // Still the three lines from before, as operations between items of the same type log nothing.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(ItemFixture, IdFollowsTheBoundTypeAndFallsBackToTheStoredCopy) {
    Item loose;
    EXPECT_EQ(loose.Id(), "");
    EXPECT_EQ(loose.Config(), nullptr);
    Item bound(&bounded);
    EXPECT_EQ(bound.Id(), "stone");
    bounded.SetAssetId("pebble");  // the type renamed: the copy refreshes
    EXPECT_EQ(bound.Id(), "pebble");
    {
        // Destroyed at the end of this block while bound still refers to it, so the item has to
        // notice that its type is gone.
        ItemConfig temporary("ore", false, 0.0f);
        bound.SetConfig(&temporary);
        EXPECT_EQ(bound.Id(), "ore");
    }
    EXPECT_EQ(bound.Config(), nullptr);  // the type is gone: the stored id remains
    EXPECT_EQ(bound.Id(), "ore");
}

TEST_F(ItemFixture, ACopyCarriesTypeAndAmountButNotSubscribers) {
    Item stone(&bounded, 4.0f);
    Watch(stone);
    Item copy = stone;
    // The watcher was attached to stone, so a change to the copy must leave the list empty.
    copy.Add(1.0f);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(copy.Count(), 5.0f);
    EXPECT_EQ(copy.Config(), &bounded);
    // Assignment replaces the type along with the amount, so the id now follows the other config.
    copy = Item(&unbounded, 2.0f);
    EXPECT_EQ(copy.Id(), "wood");
}

}  // namespace
