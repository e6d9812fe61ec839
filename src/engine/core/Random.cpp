#include "engine/core/Random.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

using State = std::array<std::uint64_t, 4>;

constexpr std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// splitmix64 never yields four zero words in a row, so the xoshiro state is
// never the all-zero fixed point.
constexpr State StateFromSeed(std::uint64_t seed) {
    State s{};
    for (std::uint64_t& word : s) {
        word = SplitMix64(seed);
    }
    return s;
}

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Constant-initialized: usable before main and from other static initializers.
constinit State state = StateFromSeed(0);

}  // namespace

void Random::Seed(std::uint64_t seed) { state = StateFromSeed(seed); }

std::uint64_t Random::NextBits() {
    State& s = state;
    const std::uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Lemire's multiply-shift with rejection on 32-bit draws: unbiased, and
    // every span of two ints fits in 32 bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uint64_t product = (NextBits() >> 32) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = (NextBits() >> 32) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    const auto offset = static_cast<std::int64_t>(product >> 32);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + offset);
}

float Random::Value() {
    constexpr double top = 16777215.0;  // 2^24 - 1: both 0 and 1 are reachable
    return static_cast<float>(static_cast<double>(NextBits() >> 40) / top);
}

float Random::Range(float min, float max) {
    const float t = Value();
    if (t == 0.0f) {
        return min;
    }
    if (t == 1.0f) {
        return max;
    }
    // In double so that spans near the float limits do not overflow.
    const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    const auto result = static_cast<float>(value);
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

}  // namespace engine
