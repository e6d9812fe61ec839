/*
 * Collects the touching collider pairs of a step and answers whether a pair touched in the
 * previous one. BeginStep empties the current list, Add fills it and SortCurrent puts it in order
 * without repeats. Pairs are stored smaller id first, so the order of arguments doesn't matter.
 */
#include "engine/physics/ContactPairTracker.h"

#include <algorithm>

namespace engine::physics {

ContactPairTracker::ContactPairTracker(std::size_t reserve) {
    previous_.reserve(reserve);
    current_.reserve(reserve);
    changes_.reserve(reserve);
}

void ContactPairTracker::BeginStep() { current_.clear(); }

void ContactPairTracker::Add(ColliderId x, ColliderId y, bool isTrigger) {
    const Pair pair = Ordered(x, y, isTrigger);
    // Manifold points of one pair come in a run; skip the repeats cheaply.
    if (!current_.empty() && current_.back().SameColliders(pair)) {
        return;
    }
    current_.push_back(pair);
}

bool ContactPairTracker::WasTouching(ColliderId x, ColliderId y) const {
    const Pair key = Ordered(x, y, false);
    // The binary search needs previous_ sorted by Less, which ignores the trigger flag, so the
    // false in the key has no effect on it.
    const auto it = std::lower_bound(previous_.begin(), previous_.end(), key, Less);
    return it != previous_.end() && it->SameColliders(key);
}

void ContactPairTracker::Clear() {
    previous_.clear();
    current_.clear();
    changes_.clear();
}

ContactPairTracker::Pair ContactPairTracker::Ordered(ColliderId x, ColliderId y, bool isTrigger) {
    return y < x ? Pair{y, x, isTrigger} : Pair{x, y, isTrigger};
}

bool ContactPairTracker::Less(const Pair& l, const Pair& r) {
    if (l.a != r.a) {
        return l.a < r.a;
    }
    return l.b < r.b;
}

void ContactPairTracker::SortCurrent() {
    // std::unique drops only neighbouring repeats, hence the sort first.
    std::sort(current_.begin(), current_.end(), Less);
    current_.erase(
        std::unique(current_.begin(), current_.end(), [](const Pair& l, const Pair& r) { return l.SameColliders(r); }),
        current_.end());
}

}  // namespace engine::physics
