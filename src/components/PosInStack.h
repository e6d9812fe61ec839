#pragma once

#include "engine/core/Math.h"
#include "engine/types/TypeRegistry.h"

// One slot of a stack: a local position under the stack's transform.
class PosInStack {
    VERDANT_VALUE(PosInStack)

    PosInStack() = default;
    explicit PosInStack(const engine::Vector3& position) : Position(position) {}

    engine::Vector3 Position{0.0f};
};
