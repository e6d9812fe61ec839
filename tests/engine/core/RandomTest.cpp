/*
 * Tests the global seeded generator and its mappings to int and float ranges. Every test seeds
 * first, since all draws advance one shared state, and so each run sees the same numbers. Some
 * tests pin exact outputs, others check bounds and spread over many draws. The int range leaves
 * out its maximum and gives the minimum when empty or reversed, while the float range may reach
 * both bounds and accepts them in either order.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include "support/ParamName.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// One draw of each kind, as the game mixes them.
std::vector<double> MixedDraws(int count) {
    // An int or float fits a double exactly, so comparing two of these lists compares the draws
    // themselves.
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(7);
    const std::vector<double> first = MixedDraws(200);
    Random::Seed(7);
    EXPECT_EQ(MixedDraws(200), first);
    Random::Seed(8);
    EXPECT_NE(MixedDraws(200), first);
}

// Pins the generator and the mappings: these values must be the same on
// every platform and build, or a seeded replay would differ.
TEST(RandomTest, SequenceForAFixedSeedNeverChanges) {
    Random::Seed(12345);
    // Braced initialisers are evaluated left to right, so each draw has a fixed place in the
    // sequence. Adding, removing or reordering a draw changes all the expected values after it.
    const std::uint64_t bits[3] = {Random::NextBits(), Random::NextBits(), Random::NextBits()};
    const int ints[3] = {Random::Range(0, 100), Random::Range(-50, 50), Random::Range(INT_MIN, INT_MAX)};
    const float floats[3] = {Random::Value(), Random::Range(1.0f, 2.0f), Random::Range(-10.0f, 10.0f)};
    EXPECT_EQ(bits[0], 0xbe6a36374160d49bULL);
    EXPECT_EQ(bits[1], 0x214aaa0637a688c6ULL);
    EXPECT_EQ(bits[2], 0xf69d16de9954d388ULL);
    EXPECT_EQ(ints[0], 4);
    EXPECT_EQ(ints[1], 5);
    EXPECT_EQ(ints[2], -2101621733);
    // Hex literals spell out the exact float, so these comparisons need no tolerance.
    EXPECT_EQ(floats[0], 0x1.473952p-3f);
    EXPECT_EQ(floats[1], 0x1.4bb9d8p+0f);
    EXPECT_EQ(floats[2], -0x1.23ed8p+1f);

    // The first output of xoshiro256** whose state is four splitmix64 draws from 0.
    Random::Seed(0);
    EXPECT_EQ(Random::NextBits(), 0x99ec5f36cb75f2b4ULL);
}

TEST(RandomTest, IntRangeCoversEveryValueButMax) {
    Random::Seed(1);
    std::set<int> seen;
    // With five possible values, 2000 draws leave practically no chance of missing one.
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

struct IntCase {
    const char* name;
    int min;
    int max;
};

class RandomIntEdgeTest : public testing::TestWithParam<IntCase> {};

TEST_P(RandomIntEdgeTest, StaysInRange) {
    const IntCase c = GetParam();
    Random::Seed(99);
    for (int i = 0; i < 500; ++i) {
        const int v = Random::Range(c.min, c.max);
        // An empty or reversed range gives min: (5, 5) and (5, 4) both return 5.
        if (c.max <= c.min) {
            ASSERT_EQ(v, c.min);
        } else {
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
    }
}

// The cases at the ends of int matter most: from INT_MIN to INT_MAX the width is 4294967295, which
// a signed 32-bit difference cannot hold.
INSTANTIATE_TEST_SUITE_P(Cases, RandomIntEdgeTest,
                         testing::Values(IntCase{"Equal", 5, 5}, IntCase{"Reversed", 5, 4},
                                         IntCase{"ReversedFullRange", INT_MAX, INT_MIN}, IntCase{"Adjacent", 7, 8},
                                         IntCase{"AdjacentNegative", -3, -2}, IntCase{"AtTheTop", INT_MAX - 1, INT_MAX},
                                         IntCase{"AtTheBottom", INT_MIN, INT_MIN + 1},
                                         IntCase{"FullRange", INT_MIN, INT_MAX}, IntCase{"ZeroToMax", 0, INT_MAX},
                                         IntCase{"MinToZero", INT_MIN, 0}),
                         verdant::test::ParamName{});

// A width that overflowed could still give values in range but all on one side, which the bounds
// check alone would not notice.
TEST(RandomTest, FullIntRangeReachesBothSigns) {
    Random::Seed(3);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(RandomTest, ValueIsInUnitRangeAndSpreadEvenly) {
    Random::Seed(5);
    double sum = 0;
    int low = 0;
    constexpr int count = 10000;
    for (int i = 0; i < count; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        // 1.0 itself is accepted, unlike the upper bound of the int range.
        ASSERT_LE(v, 1.0f);
        sum += v;
        low += v < 0.1f ? 1 : 0;
    }
    EXPECT_NEAR(sum / count, 0.5, 0.02);
    // About 1000 of the 10000 draws should fall below 0.1; the tolerance is 200 either way.
    EXPECT_NEAR(low, count / 10, count / 50);
}

struct FloatCase {
    const char* name;
    float min;
    float max;
};

class RandomFloatEdgeTest : public testing::TestWithParam<FloatCase> {};

TEST_P(RandomFloatEdgeTest, StaysBetweenTheBounds) {
    const FloatCase c = GetParam();
    const float lo = std::min(c.min, c.max);
    const float hi = std::max(c.min, c.max);
    Random::Seed(11);
    bool lowerHalf = false;
    bool upperHalf = false;
    // Taken in double because the middle may have no float of its own: near 100000 floats lie
    // 0.0078125 apart, so NarrowAtLargeValues has just its two bounds to return.
    const double mid = (static_cast<double>(lo) + hi) / 2;
    for (int i = 0; i < 500; ++i) {
        const float v = Random::Range(c.min, c.max);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        // Both comparisons include the middle, so equal bounds count as reaching both halves.
        lowerHalf = lowerHalf || v <= mid;
        upperHalf = upperHalf || v >= mid;
    }
    EXPECT_TRUE(lowerHalf);
    EXPECT_TRUE(upperHalf);
}

// FullRange has a width of twice FLT_MAX, which is infinite in float, and Reversed must still
// spread between its bounds instead of returning the first.
INSTANTIATE_TEST_SUITE_P(Cases, RandomFloatEdgeTest,
                         testing::Values(FloatCase{"Unit", 0.0f, 1.0f}, FloatCase{"Equal", 1.0f, 1.0f},
                                         FloatCase{"AroundZero", -2.5f, 2.5f}, FloatCase{"Reversed", 2.0f, -2.0f},
                                         FloatCase{"FullRange", -FLT_MAX, FLT_MAX}, FloatCase{"Tiny", 1e-30f, 2e-30f},
                                         FloatCase{"NarrowAtLargeValues", 100000.0f, 100000.01f},
                                         FloatCase{"SignedZeros", -0.0f, 0.0f}),
                         verdant::test::ParamName{});

TEST(RandomTest, EqualFloatBoundsGiveThatValue) {
    Random::Seed(2);
    for (const float v : {0.0f, 1.0f, -3.75f, FLT_MAX}) {
        // Exact on purpose, as blending two equal bounds could round away from them.
        EXPECT_EQ(Random::Range(v, v), v);
    }
}

}  // namespace
}  // namespace engine
