/*
 * Checks that a SlotMap handle stops resolving once its entry is removed, even after the slot is
 * reused under a new generation.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SlotMap.h"

namespace engine::physics {
namespace {

TEST(SlotMap, StaleAndNullIdsResolveToNothing)
{
    SlotMap<BodyId, std::string> map;
    const BodyId a = map.Insert("a");
    const BodyId b = map.Insert("b");
    EXPECT_EQ(*map.Get(a), "a");
    EXPECT_TRUE(map.Remove(a));
    EXPECT_FALSE(map.Remove(a));
    EXPECT_EQ(map.Get(a), nullptr);
    EXPECT_EQ(map.Get(BodyId{}), nullptr);
    // Index 99 lies beyond the two slots in use and must give null.
    EXPECT_EQ(map.Get(BodyId{99, 1}), nullptr);

    // The freed slot is handed out again, so only the generation keeps the old handle from
    // reaching "c".
    const BodyId c = map.Insert("c");
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c.generation, a.generation);
    EXPECT_EQ(map.Get(a), nullptr);
    EXPECT_EQ(*map.Get(c), "c");
    EXPECT_EQ(*map.Get(b), "b");
    EXPECT_EQ(map.Size(), 2u);
}

TEST(SlotMap, GenerationNeverWrapsToNull)
{
    SlotMap<BodyId, int> map;
    BodyId id = map.Insert(0);
    // Walk one slot through many lives; every handle it hands out is non-null.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_FALSE(id.IsNull());
        map.Remove(id);
        id = map.Insert(i);
    }
    // The last insert stored i = 999.
    EXPECT_EQ(*map.Get(id), 999);
}

}  // namespace
}  // namespace engine::physics
