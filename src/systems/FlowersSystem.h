#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/types/TypeRegistry.h"
#include "framework/GameSystem.h"

class GrassPointComponent;
class LevelComponent;

// Grows a flower on about a third of the laid grass points: a random kind
// and heading, planted on the ground under the current level object (height
// 0 where the level rests, whatever the point's height), growing from
// nothing over a few seconds. A restored level grows a fresh random set for
// its laid points, while it still waits at its spawn place: a flower is
// planted at the level's own height, so it lands on the yard with the level.
//
// The draws are made per point when a level comes (in the first update that
// sees it, or at its first flower), and on a level of up to kMadeUpFrontUpTo
// points the flowers made then, switched off under the level until their
// point is laid: laying grass in play makes no object. On a larger level a
// flower takes up about 10 KB (nine objects), so only kSparePerKind of each
// kind wait made up front and a point laid past them makes its flower then.
// A point laid a second time grows nothing more.
class FlowersSystem : public GameSystem {
    VERDANT_OBJECT(FlowersSystem, GameSystem)

    FlowersSystem() = default;
    // A copy plans for itself.
    FlowersSystem(const FlowersSystem& other) : GameSystem(other), flowers(other.flowers) {}

    void OnInit() override;
    void OnUpdate() override;
    void CreateFlower(GrassPointComponent* grassPoint);

    // A draw below this grows nothing.
    static constexpr float kNoFlowerBelow = 0.65f;
    static constexpr float kMinScale = 1.7f;
    static constexpr float kMaxScale = 2.0f;
    static constexpr float kGrowSeconds = 5.0f;
    // Every shipped level is below this; the 10,000-point level is above.
    static constexpr std::size_t kMadeUpFrontUpTo = 2000;
    static constexpr std::size_t kSparePerKind = 64;

    // Flower templates; must not be empty.
    std::vector<engine::Ref<engine::GameObject>> flowers;

private:
    // Draws and makes the flowers of `level`, replacing those of the last one.
    void Plan(LevelComponent& level);

    // A flower of `kind`, made under `level` switched off.
    engine::GameObject* Make(std::size_t kind, LevelComponent& level);

    struct Planned {
        engine::Ref<engine::GameObject> flower;  // null: taken from the spares when laid
        std::size_t kind = 0;
        float heading = 0.0f;
        float scale = 0.0f;
    };
    engine::Ref<LevelComponent> plannedFor;
    // By point index; a point without an entry grows nothing.
    std::unordered_map<int32_t, Planned> planned;
    // By kind: flowers made up front for the points planned without one.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> spares;
};
