#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Object.h"

namespace engine {

// Where an id was given: its target (set once the target exists) and the
// file and place that named it, for error messages.
struct IdEntry {
    Ref<Object> target;
    std::string file;
    std::string place;

    // The place, with the file when it is not `fromFile`.
    std::string Where(const std::string& fromFile) const { return file == fromFile ? place : place + " of " + file; }
};

// One namespace of ids: a scene file, one copy of a template, or the global
// one (assets and templates). A reference looks in its own scope first, then
// in the global one.
class IdScope {
public:
    const IdEntry* Find(std::string_view id) const;
    IdEntry* Find(std::string_view id);
    // The existing entry when the id is taken (nothing is added), else null.
    const IdEntry* Add(const std::string& id, IdEntry entry);

private:
    std::unordered_map<std::string, IdEntry> ids;
};

}  // namespace engine
