#pragma once

#include <cstdint>
#include <memory>

#include "engine/types/TypeRegistry.h"
#include "model/PointsData.h"
#include "model/StarsData.h"

// Progress of one level. Both parts are absent until first needed; the
// objects handed out keep their address for the life of the storage.
class LevelDataStorage {
    VERDANT_VALUE(LevelDataStorage)

    std::shared_ptr<StarsData> starsData;
    std::shared_ptr<PointsData> pointsData;

    StarsData& GetStarsData();
    PointsData& GetPointsData();
    void SetPointData(int32_t pointIndex, bool status);
};
