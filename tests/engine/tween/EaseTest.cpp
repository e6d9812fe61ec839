/*
 * Checks EvaluateEase first against values worked out by hand, then against rules that hold for
 * whole groups of curves: fixed end points, clamped input, mirrored In and Out forms, and
 * overshoot where it belongs. Comparisons allow 1e-5 where rounding can differ. The last test
 * covers the curve names and the default curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/types/TypeRegistry.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Linear and ten families of three. The list is kept by hand: a curve added to the enum is not
// checked for its end points until it is added here.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

// The expected values follow from the formulas. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75. InBack at
// 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25, about -0.088. OutBounce reaches 1 for the first time at
// 1 / 2.75.
TEST(Ease, KnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutExpo, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 0.125f * (2.70158f - 2.0f * 1.70158f)},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.5f, 1.0f + std::pow(2.0f, -5.0f) * std::sin(4.25f * 2.0f * 3.14159265f / 3.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EnumName(c.ease) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease ease : kAll) {
        // The bare formula of InExpo, 2^(10t - 10), gives 1/1024 at 0, far outside the tolerance,
        // so the end points need to be met exactly and not just approached.
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-5f) << EnumName(ease);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-5f) << EnumName(ease);
        // Without the clamp InQuad would give 4 at -2.
        EXPECT_FLOAT_EQ(EvaluateEase(ease, -2.0f), EvaluateEase(ease, 0.0f)) << EnumName(ease);
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 3.0f), EvaluateEase(ease, 1.0f)) << EnumName(ease);
    }
}

TEST(Ease, InOutCurvesAreSymmetricAndOutMirrorsIn) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine},     {Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart},   {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},     {Ease::InBack, Ease::OutBack},   {Ease::InElastic, Ease::OutElastic},
        {Ease::InBounce, Ease::OutBounce},
    };
    for (auto [in, out] : pairs) {
        for (float t : {0.1f, 0.3f, 0.6f, 0.85f}) {
            // For example, OutQuad at 0.3 is 1 - 0.7 * 0.7 = 0.51.
            EXPECT_NEAR(EvaluateEase(out, t), 1.0f - EvaluateEase(in, 1.0f - t), 1e-5f) << EnumName(out) << " " << t;
        }
    }
    const Ease inOut[] = {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,   Ease::InOutQuint,
                          Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,  Ease::InOutElastic, Ease::InOutBounce};
    for (Ease ease : inOut) {
        EXPECT_NEAR(EvaluateEase(ease, 0.5f), 0.5f, 1e-5f) << EnumName(ease);
        // Points below one half are enough, as each is compared with its mirror above it:
        // InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
        for (float t : {0.1f, 0.3f, 0.45f}) {
            EXPECT_NEAR(EvaluateEase(ease, t), 1.0f - EvaluateEase(ease, 1.0f - t), 1e-5f)
                << EnumName(ease) << " " << t;
        }
    }
}

// Only the input is clamped, never the result: these curves have to leave the range 0 to 1. InBack
// at 0.2 is about -0.046 and OutElastic at 0.1 about 1.25.
TEST(Ease, BackAndElasticOvershoot) {
    float highest = 0.0f;
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, EvaluateEase(Ease::OutBack, i / 100.0f));
    EXPECT_GT(highest, 1.05f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(Ease, NamesReadFromData) {
    // Starts as a different curve, so the check below shows that the lookup wrote its result.
    Ease ease = Ease::Linear;
    ASSERT_TRUE(EnumFromName("OutBounce", ease));
    EXPECT_EQ(ease, Ease::OutBounce);
    EXPECT_EQ(EnumName(Ease::InOutSine), "InOutSine");
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
