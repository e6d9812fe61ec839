#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

// Random picks from indexable collections (std::vector, std::array, ...)
// with the shared generator, and a bounded history list.
namespace CollectionExtensions {

// An index drawn uniformly from [min, max), where a `max` of 0 stands for
// the collection's count; -1 when that range is empty or reaches outside
// the collection (no draw is made then).
inline int32_t RandomIndex(size_t count, int32_t min, int32_t max) {
    if (max == 0) max = static_cast<int32_t>(count);
    if (min < 0 || min >= max || static_cast<size_t>(max) > count) return -1;
    return engine::Random::Range(min, max);
}

// The element at RandomIndex(...), null when there is none; `rng` receives
// the drawn index (-1 for none).
template <class C>
auto GetRandom(C& collection, int32_t& rng, int32_t min = 0, int32_t max = 0) -> decltype(&collection[0]) {
    rng = RandomIndex(collection.size(), min, max);
    return rng < 0 ? nullptr : &collection[static_cast<size_t>(rng)];
}

template <class C>
auto GetRandom(C& collection, int32_t min, int32_t max) -> decltype(&collection[0]) {
    int32_t rng = -1;
    return GetRandom(collection, rng, min, max);
}

template <class C>
auto GetRandom(C& collection) -> decltype(&collection[0]) {
    return GetRandom(collection, 0, 0);
}

// Keeps the `maxCount` most recent items: appends while the list is
// shorter, otherwise drops the first element, moves the rest one place to
// the front and puts `item` last. An empty list with no room stays empty.
template <class T>
void Push(std::vector<T>& collection, T item, int32_t maxCount) {
    if (static_cast<int64_t>(collection.size()) < maxCount) {
        collection.push_back(std::move(item));
        return;
    }
    if (collection.empty()) return;
    for (size_t i = 1; i < collection.size(); ++i) collection[i - 1] = std::move(collection[i]);
    collection.back() = std::move(item);
}

}  // namespace CollectionExtensions
