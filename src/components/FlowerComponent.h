#pragma once

#include "engine/scene/Component.h"

// A flower grown on a laid grass point, on the root of each flower template.
// It belongs to its level object and goes with it.
class FlowerComponent : public engine::Component {
    VERDANT_OBJECT(FlowerComponent, engine::Component)

    FlowerComponent() = default;
    FlowerComponent(const FlowerComponent& other) = default;

    // The uniform scale it grows to (drawn when it is planted).
    float grownScale = 0.0f;
};
