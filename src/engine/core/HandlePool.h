#pragma once

// The ids of a pool of slots: which slots are live and under which
// generation. HandleMap keeps values beside it; the tween manager and the
// coroutine scheduler keep their own records. Freed slots are reused
// last-freed first, else a new slot takes the next index. Every life of a
// slot gets a generation from one process-wide sequence (which skips 0 and
// repeats only after 2^32 lives), so an old id finds nothing instead of a
// stranger, in its own pool or in one made later.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

namespace detail {
inline std::atomic<std::uint32_t> handleGenerations{0};

inline std::uint32_t NextHandleGeneration() {
    std::uint32_t g = handleGenerations.fetch_add(1, std::memory_order_relaxed) + 1u;
    if (g == 0) g = handleGenerations.fetch_add(1, std::memory_order_relaxed) + 1u;
    return g;
}
}  // namespace detail

template <typename Id>
class HandlePool {
public:
    [[nodiscard]] Id Acquire() {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(generations_.size());
            generations_.push_back(0);
            // Room for every slot to be freed: releasing never allocates.
            if (free_.capacity() < generations_.capacity()) free_.reserve(generations_.capacity());
        }
        const std::uint32_t generation = detail::NextHandleGeneration();
        generations_[index] = generation;
        ++count_;
        return Id{index, generation};
    }

    [[nodiscard]] bool IsLive(Id id) const {
        return id.generation != 0 && id.index < generations_.size() && generations_[id.index] == id.generation;
    }

    // False (and nothing done) for a stale or null id.
    bool Release(Id id) {
        if (!IsLive(id)) return false;
        generations_[id.index] = 0;  // a free slot matches no id
        free_.push_back(id.index);
        --count_;
        return true;
    }

    // The id of the live slot at a raw index; the null id for a free slot.
    [[nodiscard]] Id IdAt(std::uint32_t index) const {
        return index < generations_.size() ? Id{index, generations_[index]} : Id{};
    }

    // Slots made so far (live or free): raw indices run below it.
    [[nodiscard]] std::uint32_t Capacity() const { return static_cast<std::uint32_t>(generations_.size()); }
    [[nodiscard]] std::size_t Count() const { return count_; }

    // Room for `n` slots: acquiring up to that many allocates nothing.
    void Reserve(std::size_t n) {
        generations_.reserve(n);
        free_.reserve(n);
    }

private:
    std::vector<std::uint32_t> generations_;  // 0: free
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
};

}  // namespace engine
