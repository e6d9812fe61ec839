#include "model/LevelsData.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelsData, GetStarsOnANewLevelIsZeroAndCreatesItsStorage) {
    LevelsData data;
    EXPECT_FALSE(data.levelsDDataDict.has_value());
    EXPECT_EQ(data.GetStars(4), 0);
    ASSERT_TRUE(data.levelsDDataDict.has_value());
    ASSERT_EQ(data.levelsDDataDict->count(4), 1u);
    const LevelDataStorage& storage = data.levelsDDataDict->at(4);
    ASSERT_NE(storage.starsData, nullptr);
    EXPECT_EQ(storage.starsData->stars, 0);
    EXPECT_EQ(storage.pointsData, nullptr);  // only what was needed
}

TEST(LevelsData, AddStarCountsPerLevel) {
    LevelsData data;
    data.AddStar(1);
    data.AddStar(1);
    data.AddStar(2);
    EXPECT_EQ(data.GetStars(1), 2);
    EXPECT_EQ(data.GetStars(2), 1);
    EXPECT_EQ(data.GetStars(0), 0);
    for (int i = 0; i < 5; ++i) data.AddStar(1);  // no upper bound here
    EXPECT_EQ(data.GetStars(1), 7);
}

TEST(LevelsData, SetPointStatusCreatesTheLevelAndItsPointsRecord) {
    LevelsData data;
    data.SetPointStatus(3, 17, true);
    ASSERT_TRUE(data.levelsDDataDict.has_value());
    const LevelDataStorage& storage = data.levelsDDataDict->at(3);
    EXPECT_EQ(storage.starsData, nullptr);
    ASSERT_NE(storage.pointsData, nullptr);
    ASSERT_TRUE(storage.pointsData->pointsDict.has_value());
    EXPECT_EQ(*storage.pointsData->pointsDict, (PointsData::PointsDict{{17, true}}));
    EXPECT_TRUE(data.GetPointsData(3).GetPointData(17));
}

TEST(LevelsData, GetPointsDataGivesTheSameRecordEveryTime) {
    LevelsData data;
    PointsData& points = data.GetPointsData(0);
    EXPECT_FALSE(points.pointsDict.has_value());                                   // created empty, map still absent
    for (int level = 1; level < 50; ++level) data.SetPointStatus(level, 0, true);  // the level map grows
    EXPECT_EQ(&data.GetPointsData(0), &points);
}

TEST(PointsData, ReadingAPointRecordsItAsNotLaid) {
    PointsData points;
    EXPECT_FALSE(points.GetPointData(5));
    ASSERT_TRUE(points.pointsDict.has_value());
    EXPECT_EQ(*points.pointsDict, (PointsData::PointsDict{{5, false}}));
    points.SetPointData(5, true);
    EXPECT_TRUE(points.GetPointData(5));
    EXPECT_EQ(points.pointsDict->size(), 1u);
}

TEST(PointsData, GetCountCountsRecordedStates) {
    PointsData points;
    EXPECT_EQ(points.GetCount(true), 0);
    EXPECT_TRUE(points.pointsDict.has_value());
    for (int i = 0; i < 10; ++i) (void)points.GetPointData(i);
    for (int i : {9, 2, 4}) points.SetPointData(i, true);
    points.SetPointData(-3, true);  // any 32-bit index
    EXPECT_EQ(points.GetCount(true), 4);
    EXPECT_EQ(points.GetCount(false), 7);
}

TEST(FlatMap, KeepsKeysSortedWhateverTheInsertionOrder) {
    FlatMap<int32_t, bool> map;
    for (int32_t key : {5, 1, 9, 3, 7, 1, 5}) map.TryEmplace(key, key % 3 == 0);
    map.InsertOrAssign(7, true);
    std::vector<std::pair<int32_t, bool>> seen(map.begin(), map.end());
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, bool>>{{1, false}, {3, true}, {5, false}, {7, true}, {9, true}}));
    EXPECT_EQ(map.Find(4), nullptr);
    ASSERT_NE(map.Find(9), nullptr);
    EXPECT_FALSE(map.AppendAscending(9, false));
    EXPECT_TRUE(map.AppendAscending(10, false));
    EXPECT_EQ(map.size(), 6u);
}

}  // namespace
