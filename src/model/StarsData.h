#pragma once

#include <cstdint>

#include "engine/types/TypeRegistry.h"

// Stars earned in one level.
class StarsData {
    VERDANT_VALUE(StarsData)

    int32_t stars = 0;

    [[nodiscard]] int32_t GetStars() const { return stars; }
    // No upper bound here (the stars system gives at most three); saturates
    // at the 32-bit maximum.
    void AddStar();

    friend bool operator==(const StarsData&, const StarsData&) = default;
};
