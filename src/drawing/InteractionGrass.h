#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/core/Math.h"

// Publishes the world position of a configured object (the vehicle) to every
// shader each frame, so grass can lean away from it:
//   "_PositionArray"  float, the number of positions published
//   "_Positions"      vec4 array, each position as (x, y, z, 0)
// `positions` has room for one entry; a second object in `objects` is not
// published. With nothing to publish the two values are left as they were.
class InteractionGrass : public engine::Component {
    VERDANT_OBJECT(InteractionGrass, engine::Component)

    InteractionGrass() = default;
    InteractionGrass(const InteractionGrass& other);

    std::vector<engine::Ref<engine::GameObject>> objects;
    std::vector<engine::Vector4> positions = std::vector<engine::Vector4>(1, engine::Vector4(0.0f));

    void Update() override;
};
