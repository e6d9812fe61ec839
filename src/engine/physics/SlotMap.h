#pragma once

// Dense slot storage addressed by generation-checked handles. A removed
// slot bumps its generation, so old handles to it stop resolving; slots are
// reused last-freed first. Pointers returned by Get stay valid until the next
// Insert (which may grow the storage).

#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine::physics {

template <typename Id, typename T>
class SlotMap {
public:
    [[nodiscard]] Id Insert(T value) {
        std::uint32_t index;
        if (!freeList_.empty()) {
            index = freeList_.back();
            freeList_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.value.emplace(std::move(value));
        ++count_;
        return Id{index, slot.generation};
    }

    [[nodiscard]] T* Get(Id id) {
        if (id.generation == 0 || id.index >= slots_.size()) {
            return nullptr;
        }
        Slot& slot = slots_[id.index];
        return slot.generation == id.generation && slot.value ? &*slot.value : nullptr;
    }

    [[nodiscard]] const T* Get(Id id) const { return const_cast<SlotMap*>(this)->Get(id); }

    [[nodiscard]] bool Contains(Id id) const { return Get(id) != nullptr; }

    // Returns false (and does nothing) for a stale or null id.
    bool Remove(Id id) {
        if (!Contains(id)) {
            return false;
        }
        Slot& slot = slots_[id.index];
        slot.value.reset();
        slot.generation = slot.generation == UINT32_MAX ? 1u : slot.generation + 1u;
        freeList_.push_back(id.index);
        --count_;
        return true;
    }

    // Live entry at a raw slot index (nullptr for a free slot); for walks.
    [[nodiscard]] T* AtIndex(std::uint32_t index) {
        return index < slots_.size() && slots_[index].value ? &*slots_[index].value : nullptr;
    }

    [[nodiscard]] Id IdAt(std::uint32_t index) const {
        assert(index < slots_.size() && "slot index out of range");
        return Id{index, slots_[index].generation};
    }

    [[nodiscard]] std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }
    [[nodiscard]] std::size_t Size() const { return count_; }

    void Reserve(std::size_t n) { slots_.reserve(n); }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::optional<T> value;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeList_;
    std::size_t count_ = 0;
};

}  // namespace engine::physics
