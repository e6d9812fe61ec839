#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/types/TypeRegistry.h"
#include "model/LevelDataStorage.h"

// Stars and laid grass points per level index (the index into the level
// list). The map is absent until first used; every operation first creates
// the level's storage if it is missing. Nothing here saves: callers do.
class LevelsData : public engine::Object {
    VERDANT_OBJECT(LevelsData, engine::Object)

    LevelsData() = default;

    std::optional<std::map<int32_t, LevelDataStorage>> levelsDDataDict;

    // The level's points record, created empty when missing. The reference
    // stays valid for the life of this record.
    PointsData& GetPointsData(int32_t levelIndex);
    void SetPointStatus(int32_t levelIndex, int32_t pointIndex, bool status);
    int32_t GetStars(int32_t levelIndex);
    void AddStar(int32_t levelIndex);

private:
    LevelDataStorage& Storage(int32_t levelIndex);
};
