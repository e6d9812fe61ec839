/*
 * Maps a time from 0 to 1 onto an easing curve that starts at 0 and ends at 1. EvaluateEase clamps
 * the time and picks the formula; the helpers above it hold the curves that several cases share.
 * Most Out curves are the In curve turned half round, 1 - In(1 - t), and the InOut curves join two
 * half-size pieces at 0.5. The functions keep no state.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/types/TypeRegistry.h"

namespace engine {

VERDANT_ENUM_NAMES(Ease, {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
                   {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
                   {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
                   {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart},
                   {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint},
                   {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo},
                   {"InOutExpo", Ease::InOutExpo}, {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc},
                   {"InOutCirc", Ease::InOutCirc}, {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack},
                   {"InOutBack", Ease::InOutBack}, {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
                   {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
                   {"InOutBounce", Ease::InOutBounce});

namespace {

constexpr float kPi = 3.14159265358979f;
// Overshoot of the Back curves: about 10% past the end for OutBack.
constexpr float kBack = 1.70158f;
// Each half of InOutBack is scaled by 0.5, which would halve the overshoot. The factor lifts it to
// about 20% before scaling, so about 10% remains.
constexpr float kBackInOut = kBack * 1.525f;

float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float InPower(float t, int n) { return Power(t, n); }
// For t = 0.25 and n = 2: 1 - 0.75 * 0.75 = 0.4375.
float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
// Both halves meet at 0.5 with mirrored values: for n = 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float InOutPower(float t, int n) {
    return t < 0.5f ? 0.5f * Power(2.0f * t, n) : 1.0f - 0.5f * Power(2.0f - 2.0f * t, n);
}

float OutBounce(float t) {
    // Four parabolic arcs, each lower than the last.
    constexpr float n = 7.5625f;
    // n is d squared, so the first arc reaches exactly 1 at t = 1/d. The later arcs dip by 1/4,
    // 1/16 and 1/64, which sets their offsets 0.75, 0.9375 and 0.984375; changing one constant
    // alone breaks the joins.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Moves the arc's lowest point to t = 0; the arc spans 0.5/d to either side, where n * t *
        // t is 0.25 and the sum is 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // The formula gives about 1.0005 at t = 1, so the ends are returned exactly.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // Period 0.3 of the duration, amplitude decaying by 2^-10t.
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}

float InElastic(float t) { return 1.0f - OutElastic(1.0f - t); }

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Limits the time, not the result: Back and Elastic curves still go outside 0 to 1. It also
    // keeps the square roots of the Circ curves from going negative.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            // The power is still 2^-10, about 0.001, at t = 0, so the start is pinned to 0;
            // OutExpo pins its end for the same reason.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f || t >= 1.0f) return t;
            // Both exponents are 0 at t = 0.5, so each piece gives 0.5 there.
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc:
            // A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                            : 0.5f * (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f);
        case Ease::InBack:
            // Negative until t passes kBack / (kBack + 1), about 0.63, which is the pull back
            // before the start.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            // u runs from -1 to 0, so the added 1 makes the curve land exactly on 1; t = 0.5 gives
            // about 1.088.
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            }
            const float u = 2.0f * t - 2.0f;
            // The 2 inside the brackets becomes 1 after halving; at t = 0.5, u is -1 and the
            // result is 0.5, where the first half ends.
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            // At t = 0.5 the second piece starts from OutElastic(0) = 0, giving 0.5.
            return t < 0.5f ? 0.5f * InElastic(2.0f * t) : 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f);
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // The first half is the mirrored bounce at double speed: t = 0.25 gives 0.5 * (1 -
            // 0.765625), about 0.117.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f + 0.5f * OutBounce(2.0f * t - 1.0f);
    }
    // Reached for a value that is none of the enumerators above, which then eases linearly.
    return t;
}

}  // namespace engine
