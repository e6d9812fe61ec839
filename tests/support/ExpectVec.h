/*
 * Compares vectors in tests within eps per component, so with eps 0.1 an offset of (0.09, 0.09)
 * passes although its length is about 0.127. A mismatch is non-fatal and the test runs on.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace verdant::test {

// Component-wise near equality, each component reported on its own.
inline void ExpectVec(const engine::Vector2& actual, const engine::Vector2& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

inline void ExpectVec(const engine::Vector3& actual, const engine::Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace verdant::test
