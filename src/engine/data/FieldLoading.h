#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/types/FieldReaders.h"
#include "engine/types/TypeRegistry.h"

namespace engine {

// Loads the fields of an object from a JSON object through its class's
// registered fields (LoadFields in TypeBuilder.h, with each field given the
// part of the object its declaring class sees). Keys in `ignoredKeys` are
// the caller's (such as "class" and "id").
void LoadObjectFields(Object& object, const nlohmann::json& values, FieldReader& reader,
                      const std::set<std::string>& ignoredKeys);

}  // namespace engine
