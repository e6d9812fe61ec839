#pragma once

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine::render {

// Slots of T addressed by generation-checked handles. Freed slots are reused
// with a new generation, so an old handle finds nothing instead of a stranger.
template <class Tag, class T>
class HandlePool {
public:
    using Id = Handle<Tag>;

    Id Add(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.value = std::move(value);
        slot.alive = true;
        return Id{index, slot.generation};
    }

    [[nodiscard]] T* Find(Id id) {
        if (!id.IsValid() || id.index >= slots_.size()) return nullptr;
        Slot& slot = slots_[id.index];
        return slot.alive && slot.generation == id.generation ? &slot.value : nullptr;
    }
    [[nodiscard]] const T* Find(Id id) const { return const_cast<HandlePool*>(this)->Find(id); }

    // Removes and hands back the value; false when the handle is stale.
    bool Remove(Id id, T* removed = nullptr) {
        T* value = Find(id);
        if (value == nullptr) return false;
        Slot& slot = slots_[id.index];
        if (removed != nullptr) *removed = std::move(*value);
        slot.value = T{};
        slot.alive = false;
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        free_.push_back(id.index);
        return true;
    }

    [[nodiscard]] std::size_t Count() const { return slots_.size() - free_.size(); }

    template <class F>
    void ForEach(F&& f) {
        for (Slot& slot : slots_) {
            if (slot.alive) f(slot.value);
        }
    }

private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine::render
