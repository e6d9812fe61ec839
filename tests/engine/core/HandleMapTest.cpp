/*
 * Checks that a map keyed by index and generation finds a value only through the id of its current
 * life. Removing an entry frees its index for the next Add, which hands it out under another
 * generation, so ids kept from before find nothing. Entries in other slots stay reachable
 * throughout.
 */
#include "engine/core/HandleMap.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsTypes.h"

namespace engine {
namespace {

using physics::BodyId;

TEST(HandleMap, StaleAndNullIdsResolveToNothing) {
    HandleMap<BodyId, std::string> map;
    const BodyId a = map.Add("a");
    const BodyId b = map.Add("b");
    EXPECT_EQ(*map.Find(a), "a");
    EXPECT_TRUE(map.Remove(a));
    EXPECT_FALSE(map.Remove(a));
    EXPECT_EQ(map.Find(a), nullptr);
    EXPECT_EQ(map.Find(BodyId{}), nullptr);
    // An index past the end is answered with null.
    EXPECT_EQ(map.Find(BodyId{99, 1}), nullptr);

    const BodyId c = map.Add("c");
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(map.Find(a), nullptr);
    EXPECT_EQ(*map.Find(c), "c");
    EXPECT_EQ(*map.Find(b), "b");
    EXPECT_EQ(map.Count(), 2u);
}

// The slot is emptied before each Add, so one index serves all 1000 rounds; the last one stores
// 999.
TEST(HandleMap, GenerationNeverWrapsToNull) {
    HandleMap<BodyId, int> map;
    BodyId id = map.Add(0);
    // Walk one slot through many lives; every handle it hands out is non-null.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(id.IsValid());
        map.Remove(id);
        id = map.Add(i);
    }
    EXPECT_EQ(*map.Find(id), 999);
}

TEST(HandleMap, StaleHandlesFindNothing) {
    struct Tag {};
    HandleMap<Handle<Tag>, int> pool;
    auto a = pool.Add(1);
    auto b = pool.Add(2);
    EXPECT_EQ(*pool.Find(a), 1);
    int removed = 0;
    // The optional second argument receives the removed value, here 1.
    EXPECT_TRUE(pool.Remove(a, &removed));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(pool.Find(a), nullptr);
    EXPECT_FALSE(pool.Remove(a));
    auto c = pool.Add(3);
    EXPECT_EQ(c.index, a.index);
    EXPECT_EQ(pool.Find(a), nullptr) << "the old handle does not see the new occupant";
    EXPECT_EQ(*pool.Find(c), 3);
    EXPECT_EQ(*pool.Find(b), 2);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_EQ(pool.Find({}), nullptr);
}

TEST(HandleMap, ForEachVisitsOnlyLiveEntries) {
    HandleMap<BodyId, int> map;
    const BodyId a = map.Add(1);
    const BodyId b = map.Add(2);
    const BodyId c = map.Add(3);
    map.Remove(a);
    int sum = 0;
    map.ForEach([&](int v) { sum += v; });
    // 2 + 3; the removed 1 is skipped although its slot still exists.
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(*map.Find(b) + *map.Find(c), 5);
}

}  // namespace
}  // namespace engine
