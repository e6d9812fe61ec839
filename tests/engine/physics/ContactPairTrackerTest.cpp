/*
 * Feeds the tracker one step of touching pairs at a time and checks which begins and ends come
 * out. A step is BeginStep, one Add per found pair, then EndStep, which reports the differences
 * from the step before. The tracker carries the state between steps, so the order of the Step
 * calls matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/ContactPairTracker.h"

namespace engine::physics {
namespace {

ColliderId C(std::uint32_t index, std::uint32_t generation = 1) { return ColliderId{index, generation}; }

using Change = ContactPairTracker::Change;

// The dead set holds slot indices and ignores generations. The result is copied into a vector so
// that a test can keep it across later steps.
std::vector<Change> Step(ContactPairTracker& tracker, std::initializer_list<std::pair<ColliderId, ColliderId>> pairs,
                         const std::set<std::uint32_t>& dead = {}) {
    tracker.BeginStep();
    for (const auto& [x, y] : pairs) {
        tracker.Add(x, y, false);
    }
    const auto changes = tracker.EndStep([&](ColliderId id) { return dead.count(id.index) == 0; });
    return {changes.begin(), changes.end()};
}

TEST(ContactPairTracker, ReportsBeginsAndEndsOnceInPairOrder) {
    ContactPairTracker tracker;
    // Found in a jumbled order, with repeats and either way round.
    auto changes = Step(tracker, {{C(5), C(2)}, {C(1), C(9)}, {C(2), C(5)}, {C(1), C(3)}, {C(5), C(2)}});
    // Five finds make three distinct pairs, because 2-5 turns up three times.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].pair.a, C(1));
    EXPECT_EQ(changes[0].pair.b, C(3));
    EXPECT_EQ(changes[1].pair.a, C(1));
    EXPECT_EQ(changes[1].pair.b, C(9));
    EXPECT_EQ(changes[2].pair.a, C(2));
    EXPECT_EQ(changes[2].pair.b, C(5));
    for (const Change& c : changes) {
        EXPECT_EQ(c.phase, ContactPhase::Begin);
    }

    EXPECT_TRUE(Step(tracker, {{C(9), C(1)}, {C(3), C(1)}, {C(2), C(5)}}).empty());
    EXPECT_TRUE(tracker.WasTouching(C(5), C(2)));

    // 1-9 stays, 2-4 is new, 1-3 and 2-5 are gone. Begins and ends share one pair order instead of
    // coming in two groups.
    changes = Step(tracker, {{C(1), C(9)}, {C(4), C(2)}});
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].phase, ContactPhase::End);  // (1, 3)
    EXPECT_EQ(changes[0].pair.b, C(3));
    EXPECT_EQ(changes[1].phase, ContactPhase::Begin);  // (2, 4)
    EXPECT_EQ(changes[1].pair.b, C(4));
    EXPECT_EQ(changes[2].phase, ContactPhase::End);  // (2, 5)
    EXPECT_EQ(changes[2].pair.b, C(5));
    EXPECT_FALSE(tracker.WasTouching(C(2), C(5)));
}

TEST(ContactPairTracker, PairsOfVanishedCollidersEndSilently) {
    ContactPairTracker tracker;
    Step(tracker, {{C(1), C(2)}, {C(3), C(4)}});
    // Slot 2 is dead, so 1-2 goes without an End, while 3-4 has merely parted and gets one.
    const auto changes = Step(tracker, {}, {2});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].phase, ContactPhase::End);
    EXPECT_EQ(changes[0].pair.a, C(3));
}

TEST(ContactPairTracker, GenerationsTellReusedSlotsApart) {
    ContactPairTracker tracker;
    Step(tracker, {{C(1, 1), C(2)}});
    // Slot 1 is reused with generation 2: the old pair ends and a new one begins, lower generation
    // first.
    const auto changes = Step(tracker, {{C(1, 2), C(2)}});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].phase, ContactPhase::End);
    EXPECT_EQ(changes[0].pair.a, C(1, 1));
    EXPECT_EQ(changes[1].phase, ContactPhase::Begin);
    EXPECT_EQ(changes[1].pair.a, C(1, 2));
}

}  // namespace
}  // namespace engine::physics
