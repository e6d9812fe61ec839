#pragma once

// The ids of a pool of slots: which slots are live and under which
// generation. HandleMap keeps values beside it; the tween manager and the
// coroutine scheduler keep their own records. Freed slots are reused
// last-freed first, else a new slot takes the next index; a slot's old id
// finds nothing once it is freed, nor in the slot's next life.
//
// Generations count per slot (1, 2, ... skipping 0), so a pool built and
// used the same way hands out the same ids: physics reports compare equal
// across two runs. A pool made with Generations::ProcessWide draws them from
// one sequence of the whole process instead (it repeats only after 2^32
// lives), so an id of an earlier pool never reaches a later one either: the
// tween manager's, whose handles game code may keep past a manager's life.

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

enum class Generations : std::uint8_t { PerSlot, ProcessWide };

template <typename Id>
class HandlePool {
public:
    explicit HandlePool(Generations generations = Generations::PerSlot)
        : processWide_(generations == Generations::ProcessWide) {}

    [[nodiscard]] Id Acquire() {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
            // Room for every slot to be freed: releasing never allocates.
            if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
        }
        Slot& slot = slots_[index];
        if (processWide_) slot.generation = detail::NextHandleGeneration();
        slot.live = true;
        ++count_;
        return Id{index, slot.generation};
    }

    [[nodiscard]] bool IsLive(Id id) const {
        return id.generation != 0 && id.index < slots_.size() && slots_[id.index].live &&
               slots_[id.index].generation == id.generation;
    }

    // False (and nothing done) for a stale or null id.
    bool Release(Id id) {
        if (!IsLive(id)) return false;
        Slot& slot = slots_[id.index];
        slot.live = false;
        // Never 0: that is the null id.
        if (!processWide_) slot.generation = slot.generation == UINT32_MAX ? 1u : slot.generation + 1u;
        free_.push_back(id.index);
        --count_;
        return true;
    }

    // The id of the live slot at a raw index; the null id for a free slot.
    [[nodiscard]] Id IdAt(std::uint32_t index) const {
        return index < slots_.size() && slots_[index].live ? Id{index, slots_[index].generation} : Id{};
    }

    // Slots made so far (live or free): raw indices run below it.
    [[nodiscard]] std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }
    [[nodiscard]] std::size_t Count() const { return count_; }

    // Room for `n` slots: acquiring up to that many allocates nothing.
    void Reserve(std::size_t n) {
        slots_.reserve(n);
        free_.reserve(n);
    }

private:
    struct Slot {
        std::uint32_t generation = 1;  // the live one's, or the next life's
        bool live = false;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
    bool processWide_ = false;
};

}  // namespace engine
