#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

// A map kept as one sorted vector: lookups by binary search, iteration over
// contiguous memory. Meant for maps that are read often and walked whole
// (a level's thousands of grass points), where a node-based map would spend
// its time chasing pointers. Inserting in ascending key order appends.
// References to values stay valid until the next insertion.
template <class K, class V>
class FlatMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) InsertOrAssign(key, value);
    }

    [[nodiscard]] std::size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    void reserve(std::size_t count) { entries.reserve(count); }
    void clear() { entries.clear(); }

    // The value under the key, or null.
    [[nodiscard]] V* Find(const K& key) {
        auto it = LowerBound(key);
        return (it != entries.end() && it->first == key) ? &it->second : nullptr;
    }
    [[nodiscard]] const V* Find(const K& key) const { return const_cast<FlatMap*>(this)->Find(key); }
    [[nodiscard]] bool Contains(const K& key) const { return Find(key) != nullptr; }

    // The value under the key, inserting `value` first when the key is absent.
    V& TryEmplace(const K& key, const V& value) {
        if (!entries.empty() && entries.back().first < key) return entries.emplace_back(key, value).second;
        auto it = LowerBound(key);
        if (it != entries.end() && it->first == key) return it->second;
        return entries.emplace(it, key, value)->second;
    }

    V& InsertOrAssign(const K& key, const V& value) {
        V& slot = TryEmplace(key, value);
        slot = value;
        return slot;
    }

    // Appends an entry whose key is greater than every key held (a loader
    // reading entries in order). Returns false, changing nothing, otherwise.
    [[nodiscard]] bool AppendAscending(const K& key, const V& value) {
        if (!entries.empty() && !(entries.back().first < key)) return false;
        entries.emplace_back(key, value);
        return true;
    }

    friend bool operator==(const FlatMap& a, const FlatMap& b) { return a.entries == b.entries; }

private:
    typename std::vector<value_type>::iterator LowerBound(const K& key) {
        return std::lower_bound(entries.begin(), entries.end(), key,
                                [](const value_type& entry, const K& k) { return entry.first < k; });
    }

    std::vector<value_type> entries;
};
