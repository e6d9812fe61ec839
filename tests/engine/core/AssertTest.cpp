/*
 * Pins down what the assertion macro does in both kinds of build. With asserts on, a failed check
 * ends the process with file, line, message and condition, or is handed to an installed hook; with
 * VERDANT_ASSERTS_OFF the condition is not even evaluated.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

#ifndef VERDANT_ASSERTS_OFF
// Death tests fork; the browser build's gtest has none.
#if GTEST_HAS_DEATH_TEST
TEST(AssertDeathTest, AFailedCheckStopsWithItsMessageConditionAndPlace) {
    const int slots = 3;
    EXPECT_DEATH(VERDANT_ASSERT(slots > 4, "too few slots"),
                 "AssertTest\\.cpp:[0-9]+: assertion failed: too few slots \\(slots > 4\\)");
}
#endif

std::vector<std::string> seen;
// Execution goes on past the failed check when the hook answers false.
bool Record(const AssertFailure& failure) {
    seen.push_back(std::string(failure.message) + " / " + failure.condition);
    return false;
}

TEST(AssertTest, TheHookSeesEveryFailedCheckAndNoHeldOne) {
    seen.clear();
    const AssertHook before = SetAssertHook(&Record);
    int evaluated = 0;
    VERDANT_ASSERT(++evaluated == 1, "held");
    VERDANT_ASSERT(evaluated > 1, "fired");
    // Put back before the expectations, so this recorder does not stay installed for later tests.
    SetAssertHook(before);
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"fired / evaluated > 1"}));
}

#else
TEST(AssertTest, PlayerBuildsDoNotEvaluateTheCondition) {
    int evaluated = 0;
    VERDANT_ASSERT(++evaluated == 1, "not evaluated");
    EXPECT_EQ(evaluated, 0);
}
#endif

}  // namespace
}  // namespace engine
