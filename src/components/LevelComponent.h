#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "components/GrassPointComponent.h"
#include "engine/scene/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/scene/Transform.h"

class PointsData;
class SingleLevelConfig;

// The root of a level: indexes its grass points, sets their complexity,
// restores and paints their laid state, and counts them.
class LevelComponent : public engine::Component {
    VERDANT_OBJECT(LevelComponent, engine::Component)

    LevelComponent() = default;
    // A copy has the settings; its points are indexed again by InitLevel.
    LevelComponent(const LevelComponent& other);

    // Every active point under parentPoints, ordered by sibling index under
    // its own parent (stable, hierarchy order otherwise), gets Index k and
    // key k.
    void InitLevel();
    // For every point: records its saved state (adding it as bare when
    // missing), sets its complexity from `levelConfig` and raises
    // OnFlowerCreate for each laid one. Filled is left to DrawProgress.
    void InitPoints(PointsData& pointsData, const SingleLevelConfig& levelConfig);
    // Ten passes, one per frame: sets Filled from the saved state and stamps
    // the ground at every laid point; `callback` runs on the frame after the
    // tenth pass. Started by the caller on the scheduler.
    engine::Coroutine DrawProgress(std::function<void()> callback);
    // Authoring: a width x height grid of points from pointTemplate, one unit
    // apart, row by row, under parentPoints.
    void CreatePoints();

    // A level has from 1 to kMaxPoints points.
    void CheckLoaded(engine::FieldReader& reader) const;

    int32_t LevelIndex() const { return index; }
    int32_t TotalPoints() const { return static_cast<int32_t>(grassPointsDict.size()); }
    // Kept as points are laid or made bare, not counted on each call.
    int32_t FilledPoints() const { return filledCount; }
    // The point under `key`, or null.
    GrassPointComponent* Point(int32_t key) const;
    // The points by index, as (key, point) pairs in key order; the keys run
    // from 0 without a gap, so the list serves as the map.
    using PointList = std::vector<std::pair<int32_t, engine::Ref<GrassPointComponent>>>;
    const PointList& Points() const { return grassPointsDict; }

    int32_t index = 0;
    engine::Ref<GrassPointComponent> pointTemplate;
    int32_t width = 0;
    int32_t height = 0;
    engine::Ref<engine::Transform> parentPoints;

    // Painting passes of DrawProgress.
    static constexpr int32_t kDrawPasses = 10;
    // What a level's data may say: its index in the level list, the sides
    // of its grid, and its points. 20,000 points still play at full frame
    // rate; a level beyond that is refused at load.
    static constexpr int32_t kMaxLevels = 1000;
    static constexpr int32_t kMaxSide = 1000;
    static constexpr int32_t kMaxPoints = 20000;

private:
    friend class GrassPointComponent;

    // Presses laid grass into the ground mask at the point.
    void StampLaid(GrassPointComponent& point);

    PointList grassPointsDict;
    int32_t count = 0;
    int32_t filledCount = 0;
};
