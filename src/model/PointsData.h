#pragma once

#include <cstdint>
#include <optional>

#include "engine/types/TypeRegistry.h"
#include "model/FlatMap.h"

// Laid state of one level's grass points, by point index. The map is absent
// until first used; reading a point records it (as not laid) if it was
// missing, so a level read once holds an entry for each of its points.
class PointsData {
    VERDANT_VALUE(PointsData)

    using PointsDict = FlatMap<int32_t, bool>;

    std::optional<PointsDict> pointsDict;

    bool GetPointData(int32_t index);
    void SetPointData(int32_t index, bool status);
    // Number of recorded points whose state equals `status`.
    int32_t GetCount(bool status);

    friend bool operator==(const PointsData&, const PointsData&) = default;

private:
    PointsDict& Dict();
};
