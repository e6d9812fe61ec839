#pragma once

#include <cstdint>

// The tabs of the upgrades window.
enum class EUpgradeButton : int32_t {
    Factory = 0,
    Car = 1,
    Grass = 2,
};
