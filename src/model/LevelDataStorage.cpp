/*
 * Creates the star and point records of a level on first request and returns the same objects
 * afterwards. SetPointData goes through the getter, so it works on a storage that has no points
 * record yet.
 */
#include "model/LevelDataStorage.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(LevelDataStorage) {
    type.Field("starsData", &LevelDataStorage::starsData).Field("pointsData", &LevelDataStorage::pointsData);
}

StarsData& LevelDataStorage::GetStarsData() {
    if (!starsData) starsData = std::make_shared<StarsData>();
    return *starsData;
}

PointsData& LevelDataStorage::GetPointsData() {
    if (!pointsData) pointsData = std::make_shared<PointsData>();
    return *pointsData;
}

void LevelDataStorage::SetPointData(int32_t pointIndex, bool status) {
    GetPointsData().SetPointData(pointIndex, status);
}
