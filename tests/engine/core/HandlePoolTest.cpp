#include "engine/core/HandlePool.h"

#include <gtest/gtest.h>

#include "support/CountingAllocator.h"

namespace engine {
namespace {

struct Tag {};
using Id = Handle<Tag>;

TEST(HandlePool, ReusesTheLastFreedSlotFirstAndNewSlotsInOrder) {
    HandlePool<Id> pool;
    const Id a = pool.Acquire();
    const Id b = pool.Acquire();
    const Id c = pool.Acquire();
    EXPECT_EQ(a.index, 0u);
    EXPECT_EQ(b.index, 1u);
    EXPECT_EQ(c.index, 2u);
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(c));
    EXPECT_EQ(pool.Acquire().index, c.index);
    EXPECT_EQ(pool.Acquire().index, a.index);
    EXPECT_EQ(pool.Acquire().index, 3u);
    EXPECT_EQ(pool.Count(), 4u);
    EXPECT_EQ(pool.Capacity(), 4u);
}

TEST(HandlePool, StaleNullAndForeignIdsAreNotLive) {
    HandlePool<Id> pool;
    const Id a = pool.Acquire();
    EXPECT_TRUE(pool.IsLive(a));
    EXPECT_TRUE(pool.Release(a));
    EXPECT_FALSE(pool.IsLive(a));
    EXPECT_FALSE(pool.Release(a)) << "a second release of the same id does nothing";
    EXPECT_EQ(pool.Count(), 0u);

    const Id reused = pool.Acquire();
    EXPECT_EQ(reused.index, a.index);
    EXPECT_NE(reused, a);
    EXPECT_FALSE(pool.IsLive(a)) << "the old id does not reach the slot's next life";
    EXPECT_FALSE(pool.Release(a));
    EXPECT_TRUE(pool.IsLive(reused));

    EXPECT_FALSE(pool.IsLive(Id{}));
    EXPECT_FALSE(pool.Release(Id{}));
    EXPECT_FALSE(pool.IsLive(Id{reused.index + 1, reused.generation})) << "an index past the pool";

    // A pool made later hands out the same indices under other generations.
    HandlePool<Id> later;
    const Id fresh = later.Acquire();
    EXPECT_EQ(fresh.index, reused.index);
    EXPECT_FALSE(later.IsLive(reused));
    EXPECT_FALSE(pool.IsLive(fresh));
}

TEST(HandlePool, IdAtNamesLiveSlotsOnly) {
    HandlePool<Id> pool;
    const Id a = pool.Acquire();
    const Id b = pool.Acquire();
    pool.Release(a);
    EXPECT_FALSE(pool.IdAt(a.index).IsValid());
    EXPECT_EQ(pool.IdAt(b.index), b);
    EXPECT_FALSE(pool.IdAt(7).IsValid());
}

TEST(HandlePool, WithinItsReserveNeitherAcquiringNorReleasingAllocates) {
    HandlePool<Id> pool;
    pool.Reserve(64);
    Id ids[64];
    verdant::test::alloc::CountingScope scope;
    for (Id& id : ids) id = pool.Acquire();
    for (const Id id : ids) pool.Release(id);
    for (Id& id : ids) id = pool.Acquire();
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(pool.Count(), 64u);
}

}  // namespace
}  // namespace engine
