#pragma once

#include <cstdint>

namespace engine {

// The one shared random generator of the game (xoshiro256**, seeded through
// splitmix64). For a given seed the sequence of every call below is the same
// on every run, compiler, standard library and platform. Before any Seed()
// call it behaves as if seeded with 0. Main thread only (not synchronized).
class Random {
public:
    // Restarts the sequence from the given seed.
    static void Seed(std::uint64_t seed);

    // An integer in [minInclusive, maxExclusive), every value equally likely;
    // minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);

    // A float in [min, max], both ends included; the bounds may come in
    // either order (the result lies between them). Range(a, a) is a.
    static float Range(float min, float max);

    // A float in [0, 1], both ends included, in steps of 1 / (2^24 - 1).
    static float Value();

    // The next raw 64-bit output of the generator.
    static std::uint64_t NextBits();
};

}  // namespace engine
