#pragma once

// Values of T addressed by generation-checked ids (HandlePool), for every
// system that hands out ids: physics bodies and colliders, device textures,
// meshes and shaders, coroutines. Id is a Handle. Pointers returned by Find
// stay valid until the next Add (which may grow the storage).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/HandlePool.h"

namespace engine {

template <typename Id, typename T>
class HandleMap {
public:
    [[nodiscard]] Id Add(T value) {
        const Id id = ids_.Acquire();
        if (id.index == values_.size()) values_.emplace_back();
        values_[id.index].emplace(std::move(value));
        return id;
    }

    [[nodiscard]] T* Find(Id id) { return ids_.IsLive(id) ? &*values_[id.index] : nullptr; }
    [[nodiscard]] const T* Find(Id id) const { return ids_.IsLive(id) ? &*values_[id.index] : nullptr; }

    [[nodiscard]] bool Contains(Id id) const { return ids_.IsLive(id); }

    // False (and nothing done) for a stale or null id. The value is moved to
    // `removed` when one is given.
    bool Remove(Id id, T* removed = nullptr) {
        if (!ids_.IsLive(id)) return false;
        std::optional<T>& value = values_[id.index];
        if (removed != nullptr) *removed = std::move(*value);
        value.reset();
        ids_.Release(id);
        return true;
    }

    // Live entry at a raw slot index (nullptr for a free slot); for walks.
    [[nodiscard]] T* AtIndex(std::uint32_t index) {
        return index < values_.size() && values_[index] ? &*values_[index] : nullptr;
    }

    // The id of the live entry at a raw slot index (null for a free slot).
    [[nodiscard]] Id IdAt(std::uint32_t index) const { return ids_.IdAt(index); }

    template <class F>
    void ForEach(F&& f) {
        for (std::optional<T>& value : values_) {
            if (value) f(*value);
        }
    }

    [[nodiscard]] std::uint32_t Capacity() const { return ids_.Capacity(); }
    [[nodiscard]] std::size_t Count() const { return ids_.Count(); }

    void Reserve(std::size_t n) {
        values_.reserve(n);
        ids_.Reserve(n);
    }

private:
    HandlePool<Id> ids_;
    std::vector<std::optional<T>> values_;
};

}  // namespace engine
