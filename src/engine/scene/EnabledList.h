#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

// A process-wide list of the enabled instances of T (only one engine's scene
// is live at a time). An instance holds an EnabledList<T>::Entry member, adds
// itself when enabled and leaves when disabled or destroyed, so the list never
// holds a freed instance. Leaving is O(1) when the order does not matter
// (the last entry takes the freed place); with KeepOrder the list stays in
// enabling order.
template <class T, bool KeepOrder = false>
class EnabledList {
public:
    class Entry {
    public:
        Entry() = default;
        // A copy of an instance is not enabled yet.
        Entry(const Entry&) {}
        Entry& operator=(const Entry&) { return *this; }
        ~Entry() { Leave(); }

        // Returns false when it was in already.
        bool Join(T* self) {
            if (index >= 0) return false;
            index = static_cast<std::ptrdiff_t>(Items().size());
            Items().push_back(self);
            Entries().push_back(this);
            return true;
        }

        // Returns false when it was not in.
        bool Leave() {
            if (index < 0) return false;
            auto& items = Items();
            auto& entries = Entries();
            const auto at = static_cast<size_t>(index);
            if constexpr (KeepOrder) {
                items.erase(items.begin() + index);
                entries.erase(entries.begin() + index);
                for (size_t i = at; i < entries.size(); ++i) entries[i]->index = static_cast<std::ptrdiff_t>(i);
            } else {
                if (at + 1 < items.size()) {
                    items[at] = items.back();
                    entries[at] = entries.back();
                    entries[at]->index = index;
                }
                items.pop_back();
                entries.pop_back();
            }
            index = -1;
            return true;
        }

        bool IsIn() const { return index >= 0; }

    private:
        std::ptrdiff_t index = -1;
    };

    static std::span<T* const> All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static std::vector<Entry*>& Entries() {
        static std::vector<Entry*> entries;
        return entries;
    }
};

}  // namespace engine
