#pragma once

// Plain records of what a data file describes, checked for shape before any
// runtime object is built from them. They point into the parsed document,
// which the owning FileDefinition keeps alive.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TypeInfo;

struct ComponentDefinition {
    std::string place;  // e.g. "objects[0].components[1]"
    const TypeInfo* type = nullptr;
    std::string id;                          // empty: none
    const nlohmann::json* values = nullptr;  // field values ("class" and "id" skipped)
};

struct ObjectDefinition {
    std::string place;
    std::string id;          // empty: none
    std::string templateId;  // set: a copy of that template, changed as below
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
    // On a template copy: added to the copy's root.
    std::vector<ComponentDefinition> components;
    std::vector<ObjectDefinition> children;
};

struct AssetDefinition {
    std::string place;
    std::string id;
    const TypeInfo* type = nullptr;
    const nlohmann::json* values = nullptr;
};

// One parsed file: a scene (objects), a templates file (objects, each with
// an id) or an assets file (assets).
struct FileDefinition {
    std::string file;
    // Assets files: the file's path under config/ (see Asset::ResourcePath).
    std::string resourcePath;
    std::unique_ptr<nlohmann::json> document;
    std::vector<ObjectDefinition> objects;
    std::vector<AssetDefinition> assets;
};

}  // namespace engine
