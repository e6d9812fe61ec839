#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

#ifndef NDEBUG
TEST(AssertDeathTest, AFailedCheckStopsWithItsMessageConditionAndPlace) {
    const int slots = 3;
    EXPECT_DEATH(VERDANT_ASSERT(slots > 4, "too few slots"),
                 "AssertTest\\.cpp:[0-9]+: assertion failed: too few slots \\(slots > 4\\)");
}

TEST(AssertTest, AHeldCheckGoesOn) {
    int evaluated = 0;
    VERDANT_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
}
#else
TEST(AssertTest, ReleaseBuildsDoNotEvaluateTheCondition) {
    int evaluated = 0;
    VERDANT_ASSERT(++evaluated == 1, "not evaluated");
    EXPECT_EQ(evaluated, 0);
}
#endif

}  // namespace
}  // namespace engine
