#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "support/ExpectVec.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace verdant::test {

// An engine with a tween manager, driven by whole frames.
class TweenFixture : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::TweenManager tweens{engine};

    engine::Transform* Make(const char* name = "Target", engine::Transform* parent = nullptr) {
        return engine::CreateGameObject(name, parent)->GetTransform();
    }

    // `seconds` in frames of `step` (a binary fraction keeps sums exact).
    void Run(float seconds, float step = 0.0625f) {
        const int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) engine.Frame(step);
    }
};

// Same rotation (q and -q are one rotation).
inline void ExpectRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                           float degrees = 0.05f) {
    EXPECT_LT(engine::AngleBetween(actual, expected), degrees);
}

}  // namespace verdant::test
