/*
 * Pins the once-per-level answer of the analytics checks: the first call for a level returns true
 * and records it, later calls return false. Started and completed levels sit in separate maps,
 * each absent until first used.
 */
#include "model/AnalyticsLevelsData.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalyticsLevelsData, EachCheckIsTrueOnceThenFalse) {
    AnalyticsLevelsData data;
    EXPECT_FALSE(data.levelsStarted.has_value());
    EXPECT_TRUE(data.CheckToNeedSendEventLevelStarted(3));
    EXPECT_FALSE(data.CheckToNeedSendEventLevelStarted(3));
    EXPECT_FALSE(data.CheckToNeedSendEventLevelStarted(3));
    EXPECT_TRUE(data.CheckToNeedSendEventLevelStarted(4));
    EXPECT_EQ(*data.levelsStarted, (std::map<int32_t, bool>{{3, true}, {4, true}}));
}

TEST(AnalyticsLevelsData, StartedAndCompletedAreIndependent) {
    AnalyticsLevelsData data;
    EXPECT_TRUE(data.CheckToNeedSendEventLevelStarted(3));
    EXPECT_FALSE(data.levelsCompleted.has_value());
    EXPECT_TRUE(data.CheckToNeedSendEventLevelCompleted(3));
    EXPECT_FALSE(data.CheckToNeedSendEventLevelCompleted(3));
    // Level 0 was not started before, which does not hold back its completion.
    EXPECT_TRUE(data.CheckToNeedSendEventLevelCompleted(0));
    EXPECT_EQ(data.levelsStarted->size(), 1u);
}

}  // namespace
