/*
 * Maps ids to their entries in a hash map, where the first entry given for an id stays.
 */
#include "engine/data/IdScope.h"

namespace engine {

const IdEntry* IdScope::Find(std::string_view id) const {
    auto it = ids.find(std::string(id));
    return it == ids.end() ? nullptr : &it->second;
}

IdEntry* IdScope::Find(std::string_view id) {
    auto it = ids.find(std::string(id));
    return it == ids.end() ? nullptr : &it->second;
}

// A taken id leaves the map unchanged, and the returned entry lets the caller say where it was
// first given.
const IdEntry* IdScope::Add(const std::string& id, IdEntry entry) {
    auto [it, added] = ids.emplace(id, std::move(entry));
    return added ? nullptr : &it->second;
}

}  // namespace engine
