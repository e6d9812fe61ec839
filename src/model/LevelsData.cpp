/*
 * Routes star and point operations to the storage of one level, all through Storage, which creates
 * what is missing. Even a read such as GetStars(3) on a fresh record therefore leaves an entry for
 * level 3 behind.
 */
#include "model/LevelsData.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(LevelsData) {
    type.Field("levelsDDataDict", &LevelsData::levelsDDataDict)
        .Method("SetPointStatus", &LevelsData::SetPointStatus)
        .Method("GetStars", &LevelsData::GetStars)
        .Method("AddStar", &LevelsData::AddStar);
}

LevelDataStorage& LevelsData::Storage(int32_t levelIndex) {
    if (!levelsDDataDict) levelsDDataDict.emplace();
    // operator[] adds a default storage for a new index. Map nodes do not move on later
    // insertions, so references already handed out stay valid.
    return (*levelsDDataDict)[levelIndex];
}

PointsData& LevelsData::GetPointsData(int32_t levelIndex) { return Storage(levelIndex).GetPointsData(); }

void LevelsData::SetPointStatus(int32_t levelIndex, int32_t pointIndex, bool status) {
    Storage(levelIndex).SetPointData(pointIndex, status);
}

int32_t LevelsData::GetStars(int32_t levelIndex) { return Storage(levelIndex).GetStarsData().GetStars(); }

void LevelsData::AddStar(int32_t levelIndex) { Storage(levelIndex).GetStarsData().AddStar(); }
