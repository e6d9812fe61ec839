/*
 * Exercises the pool that hands out index and generation pairs without storing values. Acquire
 * takes the last freed slot or, when none is free, appends one; Release ends the slot's current
 * life, after which its old id is refused. The tests also compare the two generation modes and
 * check that a reserved pool works without allocating.
 */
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
    // Freed in the order a, c, so they come back as c, a; with no free slot left the next index is
    // 3.
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(c));
    EXPECT_EQ(pool.Acquire().index, c.index);
    EXPECT_EQ(pool.Acquire().index, a.index);
    EXPECT_EQ(pool.Acquire().index, 3u);
    EXPECT_EQ(pool.Count(), 4u);
    // Capacity counts slots and Count live ids; they agree here because every slot is in use.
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
    // Same index, so the two ids differ by generation alone.
    EXPECT_NE(reused, a);
    EXPECT_FALSE(pool.IsLive(a)) << "the old id does not reach the slot's next life";
    EXPECT_FALSE(pool.Release(a));
    EXPECT_TRUE(pool.IsLive(reused));

    EXPECT_FALSE(pool.IsLive(Id{}));
    EXPECT_FALSE(pool.Release(Id{}));
    EXPECT_FALSE(pool.IsLive(Id{reused.index + 1, reused.generation})) << "an index past the pool";
}

TEST(HandlePool, PerSlotGenerationsRepeatFromPoolToPoolAndProcessWideOnesNever) {
    // Two pools used the same way hand out the same ids (runs compare equal).
    HandlePool<Id> first;
    HandlePool<Id> second;
    for (HandlePool<Id>* pool : {&first, &second}) {
        // Moves slot 0 into its second life in both pools, so that more than the starting
        // generation is compared.
        pool->Release(pool->Acquire());
        (void)pool->Acquire();
    }
    EXPECT_EQ(first.IdAt(0), second.IdAt(0));
    // The price of repeatable ids: a pool in this mode cannot tell another pool's id from its own.
    EXPECT_TRUE(second.IsLive(first.IdAt(0)));

    // Process-wide: the same indices under other generations, so an id of an
    // earlier pool reaches nothing in a later one.
    HandlePool<Id> earlier(Generations::ProcessWide);
    const Id old = earlier.Acquire();
    HandlePool<Id> later(Generations::ProcessWide);
    const Id fresh = later.Acquire();
    EXPECT_EQ(fresh.index, old.index);
    EXPECT_FALSE(later.IsLive(old));
    EXPECT_FALSE(earlier.IsLive(fresh));
    later.Release(fresh);
    EXPECT_FALSE(later.IsLive(fresh));
    EXPECT_NE(later.Acquire(), fresh) << "the slot's next life, under another generation";
}

TEST(HandlePool, AForgedIdOfAFreeSlotIsNotLive) {
    HandlePool<Id> pool;
    const Id a = pool.Acquire();
    pool.Release(a);
    // The generation the slot's next life will carry, before it is handed out.
    EXPECT_FALSE(pool.IsLive(Id{a.index, a.generation + 1}));
    // The generation matches nothing handed out yet, so the slot must also be known as free;
    // otherwise this would free it twice.
    EXPECT_FALSE(pool.Release(Id{a.index, a.generation + 1}));
    EXPECT_EQ(pool.Count(), 0u);
}

TEST(HandlePool, IdAtNamesLiveSlotsOnly) {
    HandlePool<Id> pool;
    const Id a = pool.Acquire();
    const Id b = pool.Acquire();
    pool.Release(a);
    EXPECT_FALSE(pool.IdAt(a.index).IsValid());
    EXPECT_EQ(pool.IdAt(b.index), b);
    // Only indices 0 and 1 exist, and asking past them gives a null id.
    EXPECT_FALSE(pool.IdAt(7).IsValid());
}

TEST(HandlePool, WithinItsReserveNeitherAcquiringNorReleasingAllocates) {
    HandlePool<Id> pool;
    pool.Reserve(64);
    Id ids[64];
    // Starts after Reserve, whose own allocations are allowed and must not be counted.
    verdant::test::alloc::CountingScope scope;
    for (Id& id : ids) id = pool.Acquire();
    for (const Id id : ids) pool.Release(id);
    // The second fill draws on freed slots, so both ways of acquiring are covered.
    for (Id& id : ids) id = pool.Acquire();
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(pool.Count(), 64u);
}

}  // namespace
}  // namespace engine
