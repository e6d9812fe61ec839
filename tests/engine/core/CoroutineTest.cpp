/*
 * Drives the scheduler through an Engine, one Frame call at a time, with coroutines and delayed
 * callbacks sharing the same ids and slots. The first test follows an id from start to end, stop
 * and slot reuse; the second checks that running order follows start order, not slot order. Time
 * moves only when a test calls Frame.
 */
#include "engine/core/Coroutine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

// Keeps a reference to the caller's counter, which must outlive the routine.
Coroutine TwoFrames(int& resumed) {
    co_await WaitForNextFrame{};
    ++resumed;
    co_await WaitForNextFrame{};
    ++resumed;
}

Coroutine DoneAtOnce() { co_return; }

TEST(Scheduler, AnIdGoesStaleWhenItsRoutineEndsOrStops) {
    Engine engine;
    Scheduler& scheduler = engine.GetScheduler();
    int resumed = 0;
    // Start runs the routine up to its first wait, so the counter goes 0, then 1 and 2 after the
    // first and second frame.
    const CoroutineId running = scheduler.Start(nullptr, TwoFrames(resumed));
    ASSERT_TRUE(running.IsValid());
    EXPECT_TRUE(scheduler.IsRunning(running));

    const CoroutineId immediate = scheduler.Start(nullptr, DoneAtOnce());
    EXPECT_TRUE(immediate.IsValid());
    EXPECT_FALSE(scheduler.IsRunning(immediate)) << "done within its first run";
    EXPECT_FALSE(scheduler.Start(nullptr, Coroutine{}).IsValid()) << "an empty routine";
    EXPECT_FALSE(scheduler.IsRunning(CoroutineId{}));

    bool stoppedRan = false;
    const CoroutineId stopped = scheduler.Delay(nullptr, 0, [&] { stoppedRan = true; });
    scheduler.Stop(stopped);
    EXPECT_FALSE(scheduler.IsRunning(stopped));
    engine.Frame(0.02f);
    EXPECT_FALSE(stoppedRan);
    EXPECT_EQ(resumed, 1);

    // The stopped callback's slot is the one freed last: the next entry takes
    // it, and the old id neither sees nor stops it.
    bool nextRan = false;
    const CoroutineId next = scheduler.Delay(nullptr, 0, [&] { nextRan = true; });
    EXPECT_EQ(next.index, stopped.index);
    EXPECT_FALSE(scheduler.IsRunning(stopped));
    scheduler.Stop(stopped);
    EXPECT_TRUE(scheduler.IsRunning(next));

    engine.Frame(0.02f);
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(resumed, 2);
    EXPECT_FALSE(scheduler.IsRunning(running));
    EXPECT_FALSE(scheduler.IsRunning(next));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST(Scheduler, RunsEntriesInStartOrderWhateverSlotsTheyReuse) {
    Engine engine;
    Scheduler& scheduler = engine.GetScheduler();
    std::vector<char> ran;
    const CoroutineId a = scheduler.Delay(nullptr, 0, [&] { ran.push_back('a'); });
    scheduler.Delay(nullptr, 30, [&] { ran.push_back('b'); });
    scheduler.Stop(a);
    engine.Frame(0.02f);  // b is not due yet; a's slot is freed
    // c takes slot 0, in front of b in slot 1, so a walk over the slots would give c, b, d.
    const CoroutineId c = scheduler.Delay(nullptr, 0, [&] { ran.push_back('c'); });
    scheduler.Delay(nullptr, 0, [&] { ran.push_back('d'); });
    EXPECT_EQ(c.index, a.index);
    engine.Frame(0.02f);  // all three due
    EXPECT_EQ(ran, (std::vector<char>{'b', 'c', 'd'}));
}

}  // namespace
}  // namespace engine
