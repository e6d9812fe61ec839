/*
 * Tests random picks from a container and a bounded push onto a list. GetRandom returns a pointer
 * into the container, or null when there is nothing to draw, and can also report the index it
 * drew. It reads the shared engine random generator, so the tests that rely on many draws seed it
 * first to stay repeatable. Push changes the list in place and is checked with a table of before
 * and after states.
 */
#include "framework/CollectionExtensions.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace {

TEST(CollectionExtensions, GetRandomDrawsEveryElementAndNothingPastTheEnd) {
    engine::Random::Seed(11);
    std::vector<std::string> list{"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        const std::string* pick = CollectionExtensions::GetRandom(list);
        ASSERT_NE(pick, nullptr);
        // The pick must point into the list itself, not at a copy, and one past the last element
        // is already out of bounds.
        ASSERT_GE(pick, list.data());
        ASSERT_LT(pick, list.data() + list.size());
        seen.insert(*pick);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

// The lower bound is inclusive and the upper one exclusive: 1 and 3 allow the indices 1 and 2
// only, and 200 draws must hit both.
TEST(CollectionExtensions, GetRandomHonoursTheRangeAndReportsTheIndex) {
    engine::Random::Seed(5);
    std::array<int, 5> values{10, 11, 12, 13, 14};
    std::set<int> indices;
    for (int i = 0; i < 200; ++i) {
        int32_t rng = -1;
        int* pick = CollectionExtensions::GetRandom(values, rng, 1, 3);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(*pick, values[static_cast<size_t>(rng)]);
        indices.insert(rng);
    }
    EXPECT_EQ(indices, (std::set<int>{1, 2}));
}

TEST(CollectionExtensions, GetRandomWithoutAnythingToDrawGivesNone) {
    std::vector<int> empty;
    std::vector<int> three{1, 2, 3};
    // Starts at 0, so the -1 expected below proves that a failed draw writes the index.
    int32_t rng = 0;
    EXPECT_EQ(CollectionExtensions::GetRandom(empty), nullptr);
    EXPECT_EQ(CollectionExtensions::GetRandom(empty, rng, 0, 0), nullptr);
    EXPECT_EQ(rng, -1);
    EXPECT_EQ(CollectionExtensions::GetRandom(three, 0, 4), nullptr) << "range reaches past the end";
    EXPECT_EQ(CollectionExtensions::GetRandom(three, 2, 2), nullptr) << "empty range";
    EXPECT_EQ(CollectionExtensions::GetRandom(three, -1, 2), nullptr);
    // The range becomes 2 up to the count of 3, which leaves index 2 and so the value 3. With an
    // empty container the same rule gives an empty range and no pick.
    EXPECT_EQ(*CollectionExtensions::GetRandom(three, 2, 0), 3) << "max 0 stands for the count";
}

struct PushCase {
    const char* name;
    std::vector<std::string> before;
    std::string item;
    int32_t maxCount;
    std::vector<std::string> after;
};

class PushTest : public testing::TestWithParam<PushCase> {};

// A push at or above maxCount drops one item from the front before appending. An overfull list is
// therefore not trimmed: three items with a limit of 2 stay three. With a limit of 0 an empty list
// stays empty.
TEST_P(PushTest, KeepsTheMostRecentItems) {
    std::vector<std::string> list = GetParam().before;
    CollectionExtensions::Push(list, GetParam().item, GetParam().maxCount);
    EXPECT_EQ(list, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushTest,
                         testing::Values(PushCase{"FullDropsTheFirst", {"a", "b", "c"}, "d", 3, {"b", "c", "d"}},
                                         PushCase{"RoomLeftAppends", {"a"}, "b", 3, {"a", "b"}},
                                         PushCase{"EmptyAppends", {}, "a", 1, {"a"}},
                                         PushCase{"OneSlotReplaces", {"a"}, "b", 1, {"b"}},
                                         PushCase{"OverfullKeepsItsLength", {"a", "b", "c"}, "d", 2, {"b", "c", "d"}},
                                         PushCase{"NoRoomAtAll", {}, "a", 0, {}}),
                         [](const testing::TestParamInfo<PushCase>& param) { return std::string(param.param.name); });

}  // namespace
