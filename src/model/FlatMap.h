#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// A map kept as one sorted vector: lookups by binary search, iteration over
// contiguous memory. Meant for maps that are read often and walked whole
// (a level's thousands of grass points), where a node-based map would spend
// its time chasing pointers. Inserting in ascending key order appends.
// References to values stay valid until the next insertion.
//
// The map also tells a writer that keeps what it last wrote of it (the save
// of the player record) what changed since: see Stamp(). Every access that
// can change it counts, a value handed out writable included; a pointer or
// reference kept from an earlier access must not be written through after
// the map has been saved.
template <class K, class V>
class FlatMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    FlatMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) InsertOrAssign(key, value);
    }
    // A copy holds the same entries, so what named them names the copy's too.
    FlatMap(const FlatMap&) = default;
    FlatMap& operator=(const FlatMap&) = default;
    // The map moved from is left empty: a change.
    FlatMap(FlatMap&& other) noexcept
        : entries(std::move(other.entries)),
          stamp(other.stamp),
          base(other.base),
          firstTouched(other.firstTouched),
          lastTouched(other.lastTouched),
          reshaped(other.reshaped) {
        other.entries.clear();
        other.Reshape();
    }
    FlatMap& operator=(FlatMap&& other) noexcept {
        if (this != &other) {
            entries = std::move(other.entries);
            stamp = other.stamp;
            base = other.base;
            firstTouched = other.firstTouched;
            lastTouched = other.lastTouched;
            reshaped = other.reshaped;
            other.entries.clear();
            other.Reshape();
        }
        return *this;
    }

    [[nodiscard]] std::size_t size() const { return entries.size(); }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    void reserve(std::size_t count) { entries.reserve(count); }
    void clear() {
        entries.clear();
        Reshape();
    }

    // The value under the key, or null. The writable one counts as a change
    // of that value.
    [[nodiscard]] V* Find(const K& key) {
        const auto it = LowerBound(key);
        if (it == entries.end() || it->first != key) return nullptr;
        Touch(static_cast<std::size_t>(it - entries.begin()));
        return &it->second;
    }
    [[nodiscard]] const V* Find(const K& key) const {
        const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                         [](const value_type& entry, const K& k) { return entry.first < k; });
        return (it != entries.end() && it->first == key) ? &it->second : nullptr;
    }
    [[nodiscard]] bool Contains(const K& key) const { return Find(key) != nullptr; }

    // The value under the key, inserting `value` first when the key is absent.
    V& TryEmplace(const K& key, const V& value) {
        if (!entries.empty() && entries.back().first < key) {
            Reshape();
            return entries.emplace_back(key, value).second;
        }
        auto it = LowerBound(key);
        if (it != entries.end() && it->first == key) {
            Touch(static_cast<std::size_t>(it - entries.begin()));
            return it->second;
        }
        Reshape();
        return entries.emplace(it, key, value)->second;
    }

    // Setting a value to what it is already changes nothing.
    V& InsertOrAssign(const K& key, const V& value) {
        auto it = (!entries.empty() && entries.back().first < key) ? entries.end() : LowerBound(key);
        if (it == entries.end() || it->first != key) {
            Reshape();
            return entries.emplace(it, key, value)->second;
        }
        if constexpr (std::equality_comparable<V>) {
            if (it->second == value) return it->second;
        }
        Touch(static_cast<std::size_t>(it - entries.begin()));
        it->second = value;
        return it->second;
    }

    // Appends an entry whose key is greater than every key held (a loader
    // reading entries in order). Returns false, changing nothing, otherwise.
    [[nodiscard]] bool AppendAscending(const K& key, const V& value) {
        if (!entries.empty() && !(entries.back().first < key)) return false;
        Reshape();
        entries.emplace_back(key, value);
        return true;
    }

    // ---- change tracking ----
    // A stamp names one content of the map: nonzero, it says the map holds
    // exactly what it held when SetStamp gave it; 0 once anything may have
    // changed since (or it never had one). A writer keeps the stamp with
    // what it wrote and must take stamps that were never given before.
    [[nodiscard]] std::uint64_t Stamp() const { return stamp; }
    void SetStamp(std::uint64_t value) const { stamp = value; }
    // Whether the map held the content stamped `since` and, since then, only
    // values changed (no key came or went); then the positions of the first
    // and the last value that may have changed.
    [[nodiscard]] bool OnlyValuesChangedSince(std::uint64_t since, std::size_t& first, std::size_t& last) const {
        if (stamp != 0 || since == 0 || base != since || reshaped) return false;
        first = firstTouched;
        last = lastTouched;
        return true;
    }

    friend bool operator==(const FlatMap& a, const FlatMap& b) { return a.entries == b.entries; }

private:
    typename std::vector<value_type>::iterator LowerBound(const K& key) {
        return std::lower_bound(entries.begin(), entries.end(), key,
                                [](const value_type& entry, const K& k) { return entry.first < k; });
    }

    // The first change since a stamp starts a new account of changes.
    void BeginChanges() {
        if (stamp == 0) return;
        base = stamp;
        stamp = 0;
        reshaped = false;
        firstTouched = SIZE_MAX;
        lastTouched = 0;
    }
    void Touch(std::size_t position) {
        BeginChanges();
        firstTouched = std::min(firstTouched, position);
        lastTouched = std::max(lastTouched, position);
    }
    void Reshape() {
        BeginChanges();
        reshaped = true;
    }

    std::vector<value_type> entries;
    mutable std::uint64_t stamp = 0;
    std::uint64_t base = 0;  // the stamp the changes since are counted from
    std::size_t firstTouched = SIZE_MAX;
    std::size_t lastTouched = 0;
    bool reshaped = true;  // a key came or went since `base`
};
