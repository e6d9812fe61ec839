#pragma once

#include <cstdint>

// The upgrade kinds. The numbers are keys of the saved upgrade levels: never
// renumber them.
enum class EUpgrade : int32_t {
    PlayerSpeed = 0,
    PlayerStack = 1,
    CylinderSize = 2,
    CylinderPower = 3,
    FactorySpeed = 4,
};
