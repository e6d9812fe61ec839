#pragma once

// Turns "these collider pairs touch now" into begin / end changes against the
// previous step. Pairs are kept sorted by ids, so the changes come out in one
// fixed order whatever order the pairs were found in. Storage is kept between
// steps: a step whose pairs fit the grown capacity allocates nothing.

#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

class ContactPairTracker {
public:
    struct Pair {
        ColliderId a;  // the lower id
        ColliderId b;
        bool isTrigger = false;

        [[nodiscard]] bool SameColliders(const Pair& other) const { return a == other.a && b == other.b; }
    };

    struct Change {
        ContactPhase phase = ContactPhase::Begin;
        Pair pair;
    };

    explicit ContactPairTracker(std::size_t reserve = 256);

    // Starts collecting the pairs of a new step.
    void BeginStep();

    // Records that x and y touch in this step (order and duplicates do not matter).
    void Add(ColliderId x, ColliderId y, bool isTrigger);

    // Whether x and y touched at the end of the previous step.
    [[nodiscard]] bool WasTouching(ColliderId x, ColliderId y) const;

    // Diffs this step against the previous one. A pair that ended because one
    // of its colliders no longer exists (isAlive false) is dropped without a
    // change. Changes are in pair order: by a, then by b.
    template <typename IsAlive>
    std::span<const Change> EndStep(IsAlive&& isAlive);

    // The pairs touching after the last EndStep, sorted.
    [[nodiscard]] std::span<const Pair> Touching() const { return previous_; }

    // Forgets everything (no changes are produced for the forgotten pairs).
    void Clear();

private:
    static Pair Ordered(ColliderId x, ColliderId y, bool isTrigger);
    static bool Less(const Pair& l, const Pair& r);
    void SortCurrent();

    std::vector<Pair> previous_;
    std::vector<Pair> current_;
    std::vector<Change> changes_;
};

template <typename IsAlive>
std::span<const ContactPairTracker::Change> ContactPairTracker::EndStep(IsAlive&& isAlive) {
    SortCurrent();
    changes_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && Less(previous_[i], current_[j]))) {
            const Pair& ended = previous_[i++];
            if (isAlive(ended.a) && isAlive(ended.b)) {
                changes_.push_back({ContactPhase::End, ended});
            }
        } else if (i == previous_.size() || Less(current_[j], previous_[i])) {
            changes_.push_back({ContactPhase::Begin, current_[j++]});
        } else {
            ++i;
            ++j;
        }
    }
    previous_.swap(current_);
    return changes_;
}

}  // namespace engine::physics
