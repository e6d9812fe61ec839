#pragma once

#include <gtest/gtest.h>

#include "engine/core/Result.h"

namespace verdant::test {

// For ASSERT_TRUE / EXPECT_TRUE: a failed result shows its message.
template <class T, class E>
::testing::AssertionResult IsOk(const engine::Result<T, E>& result) {
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.Message();
}

}  // namespace verdant::test
