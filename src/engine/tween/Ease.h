#pragma once

#include <cstdint>

namespace engine {

// Easing curves: each maps the linear progress 0..1 of a tween to the share
// of the way covered. Every curve gives 0 at 0 and 1 at 1; Back and Elastic
// overshoot in between.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease every tween gets unless it is given another.
constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to 0..1 first.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
