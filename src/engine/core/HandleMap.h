#pragma once

// Slots of T addressed by generation-checked handles, for every system that
// hands out ids (physics bodies and colliders, device textures, meshes and
// shaders). Id is any struct of `index` and `generation` (both uint32_t),
// where generation 0 is the null id. A removed slot gets a new generation, so
// an old id finds nothing instead of a stranger; slots are reused last-freed
// first. Pointers returned by Find stay valid until the next Add (which may
// grow the storage).

#include "engine/core/Assert.h"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

template <typename Id, typename T>
class HandleMap {
public:
    [[nodiscard]] Id Add(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
            // Room for every slot to be freed: removing never allocates.
            if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
        }
        Slot& slot = slots_[index];
        slot.value.emplace(std::move(value));
        ++count_;
        return Id{index, slot.generation};
    }

    [[nodiscard]] T* Find(Id id) {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[id.index];
        return slot.generation == id.generation && slot.value ? &*slot.value : nullptr;
    }
    [[nodiscard]] const T* Find(Id id) const { return const_cast<HandleMap*>(this)->Find(id); }

    [[nodiscard]] bool Contains(Id id) const { return Find(id) != nullptr; }

    // False (and nothing done) for a stale or null id. The value is moved to
    // `removed` when one is given.
    bool Remove(Id id, T* removed = nullptr) {
        T* value = Find(id);
        if (value == nullptr) return false;
        if (removed != nullptr) *removed = std::move(*value);
        Slot& slot = slots_[id.index];
        slot.value.reset();
        // Never 0: that is the null id.
        slot.generation = slot.generation == UINT32_MAX ? 1u : slot.generation + 1u;
        free_.push_back(id.index);
        --count_;
        return true;
    }

    // Live entry at a raw slot index (nullptr for a free slot); for walks.
    [[nodiscard]] T* AtIndex(std::uint32_t index) {
        return index < slots_.size() && slots_[index].value ? &*slots_[index].value : nullptr;
    }

    [[nodiscard]] Id IdAt(std::uint32_t index) const {
        VERDANT_ASSERT(index < slots_.size(), "slot index out of range");
        return Id{index, slots_[index].generation};
    }

    template <class F>
    void ForEach(F&& f) {
        for (Slot& slot : slots_) {
            if (slot.value) f(*slot.value);
        }
    }

    [[nodiscard]] std::uint32_t Capacity() const { return static_cast<std::uint32_t>(slots_.size()); }
    [[nodiscard]] std::size_t Count() const { return count_; }

    void Reserve(std::size_t n) {
        slots_.reserve(n);
        free_.reserve(n);
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        std::optional<T> value;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
};

}  // namespace engine
