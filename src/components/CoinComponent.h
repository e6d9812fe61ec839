#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

// The flying coin of a laid point, on the root of the coin template. It
// carries the reward fixed when it was launched, so a level change during
// the flight pays what the coin promised.
class CoinComponent : public engine::Component {
    VERDANT_OBJECT(CoinComponent, engine::Component)

    CoinComponent() = default;
    CoinComponent(const CoinComponent& other) = default;

    // Paid when the coin lands; 0 while it rests in the pool.
    int32_t reward = 0;
    // In flight (between launch and landing).
    bool flying = false;
};
