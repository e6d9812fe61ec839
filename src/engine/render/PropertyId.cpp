/*
 * Interns names as dense numbers: a hash map leads from name to id and a deque from id back to
 * name, both in one registry built on first use. Slot 0 is taken from the start, so the first name
 * gets id 1.
 */
#include "engine/render/PropertyId.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace engine::render {
namespace {

// With is_transparent and equal_to<>, a lookup by string_view builds no temporary string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> ids;
    // A deque does not move its strings when it grows at the end, so views returned by Name() stay
    // valid.
    std::deque<std::string> names{std::string()};  // index 0: no property
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

PropertyId PropertyId::Of(std::string_view name) {
    Registry& r = TheRegistry();
    if (auto it = r.ids.find(name); it != r.ids.end()) return PropertyId(it->second);
    // Read before the append, so the id equals the index the name is about to get.
    auto id = static_cast<std::uint32_t>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(r.names.back(), id);
    return PropertyId(id);
}

PropertyId PropertyId::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.ids.find(name);
    return it == r.ids.end() ? PropertyId() : PropertyId(it->second);
}

const PropertyId& PropertyId::MainTex() {
    static const PropertyId id = Of("_MainTex");
    return id;
}

std::uint32_t PropertyId::Count() { return static_cast<std::uint32_t>(TheRegistry().names.size()); }

std::string_view PropertyId::Name() const {
    Registry& r = TheRegistry();
    return value_ < r.names.size() ? std::string_view(r.names[value_]) : std::string_view();
}

}  // namespace engine::render
