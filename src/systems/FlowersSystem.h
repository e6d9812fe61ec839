#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "framework/GameSystem.h"

class GrassPointComponent;

// Grows a flower on about a third of the laid grass points: a random kind
// and heading, planted on the ground under the current level object (height
// 0 where the level rests, whatever the point's height), growing from
// nothing over a few seconds. A restored level grows a fresh random set for
// its laid points, while it still waits at its spawn place: a flower is
// planted at the level's own height, so it lands on the yard with the level.
class FlowersSystem : public GameSystem {
    VERDANT_OBJECT(FlowersSystem, GameSystem)

    FlowersSystem() = default;
    FlowersSystem(const FlowersSystem& other) = default;

    void OnInit() override;
    void CreateFlower(GrassPointComponent* grassPoint);

    // A draw below this grows nothing.
    static constexpr float kNoFlowerBelow = 0.65f;
    static constexpr float kMinScale = 1.7f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr float kGrowSeconds = 5.0f;

    // Flower templates; must not be empty.
    std::vector<engine::Ref<engine::GameObject>> flowers;
};
