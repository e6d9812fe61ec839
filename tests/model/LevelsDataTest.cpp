#include "model/LevelsData.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
    // Writing a point creates only the points record; the stars record waits for its own first
    // use.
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
    // Counting on an absent map gives 0 and creates the map.
    EXPECT_EQ(points.GetCount(true), 0);
    EXPECT_TRUE(points.pointsDict.has_value());
    // The reads record points 0 to 9 as false. Three of them then turn true and -3 is added as
    // true, which leaves 4 true and 7 false out of 11.
    for (int i = 0; i < 10; ++i) (void)points.GetPointData(i);
    for (int i : {9, 2, 4}) points.SetPointData(i, true);
    points.SetPointData(-3, true);  // any 32-bit index
    EXPECT_EQ(points.GetCount(true), 4);
    EXPECT_EQ(points.GetCount(false), 7);
}

TEST(FlatMap, KeepsKeysSortedWhateverTheInsertionOrder) {
    FlatMap<int32_t, bool> map;
    // The repeated 1 and 5 add nothing, leaving five keys. Only 9 and 3 start as true;
    // InsertOrAssign then overwrites the false stored for 7.
    for (int32_t key : {5, 1, 9, 3, 7, 1, 5}) map.TryEmplace(key, key % 3 == 0);
    map.InsertOrAssign(7, true);
    std::vector<std::pair<int32_t, bool>> seen(map.begin(), map.end());
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, bool>>{{1, false}, {3, true}, {5, false}, {7, true}, {9, true}}));
    EXPECT_EQ(map.Find(4), nullptr);
    ASSERT_NE(map.Find(9), nullptr);
    // Appending needs a key above the last one. 9 equals it and is refused, 10 is taken, so the
    // size goes from 5 to 6.
    EXPECT_FALSE(map.AppendAscending(9, false));
    EXPECT_TRUE(map.AppendAscending(10, false));
    EXPECT_EQ(map.size(), 6u);
}

// What a writer that keeps its work learns from the map: a stamp that holds
// until anything may have changed, and which values changed when no key
// came or went.
TEST(FlatMap, TellsAKeepingWriterWhatChangedSinceItsStamp) {
    FlatMap<int32_t, bool> map;
    for (int32_t key = 0; key < 10; ++key) ASSERT_TRUE(map.AppendAscending(key, false));
    size_t first = 0;
    size_t last = 0;
    EXPECT_EQ(map.Stamp(), 0u);
    map.SetStamp(5);

    // Reads, and writes of what is there already, change nothing.
    (void)std::as_const(map).Find(3);
    EXPECT_TRUE(map.Contains(4));
    map.InsertOrAssign(6, false);
    EXPECT_EQ(map.Stamp(), 5u);

    map.InsertOrAssign(7, true);
    *map.Find(2) = true;  // a writable value counts as written
    EXPECT_EQ(map.Stamp(), 0u);
    ASSERT_TRUE(map.OnlyValuesChangedSince(5, first, last));
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 7u);
    EXPECT_FALSE(map.OnlyValuesChangedSince(4, first, last));  // not the content it was given

    // A copy holds the same entries and so the same account; a map moved
    // from is emptied, a change of its own.
    FlatMap<int32_t, bool> copy = map;
    EXPECT_TRUE(copy.OnlyValuesChangedSince(5, first, last));
    map.SetStamp(9);
    FlatMap<int32_t, bool> moved = std::move(map);
    EXPECT_EQ(moved.Stamp(), 9u);
    EXPECT_EQ(map.Stamp(), 0u);  // NOLINT(bugprone-use-after-move): moved from on purpose
    EXPECT_FALSE(map.OnlyValuesChangedSince(9, first, last));

    // A key coming or going is more than values changing.
    struct Reshape {
        const char* name;
        std::function<void(FlatMap<int32_t, bool>&)> apply;
    };
    const Reshape reshapes[] = {
        {"TryEmplace of a new key", [](auto& m) { m.TryEmplace(-1, false); }},
        {"TryEmplace after the last", [](auto& m) { m.TryEmplace(99, false); }},
        {"InsertOrAssign of a new key", [](auto& m) { m.InsertOrAssign(50, true); }},
        {"AppendAscending", [](auto& m) { (void)m.AppendAscending(100, true); }},
        {"clear", [](auto& m) { m.clear(); }},
    };
    for (const Reshape& reshape : reshapes) {
        FlatMap<int32_t, bool> changed = moved;
        changed.SetStamp(11);
        changed.InsertOrAssign(1, true);
        reshape.apply(changed);
        EXPECT_EQ(changed.Stamp(), 0u) << reshape.name;
        EXPECT_FALSE(changed.OnlyValuesChangedSince(11, first, last)) << reshape.name;
    }
}

}  // namespace
