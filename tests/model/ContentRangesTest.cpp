#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/data/ContentRules.h"
#include "engine/types/TypeRegistry.h"

// Every number the configuration and level files can give has a range the
// loader checks, so none is taken as it comes (see ContentRangesBinaryTest
// for what a value out of range does).

namespace {

namespace fs = std::filesystem;

void CollectClasses(const nlohmann::json& value, std::set<std::string>& out) {
    if (value.is_object()) {
        if (value.contains("class") && value["class"].is_string()) out.insert(value["class"].get<std::string>());
        for (const auto& item : value.items()) CollectClasses(item.value(), out);
    } else if (value.is_array()) {
        for (const auto& item : value) CollectClasses(item, out);
    }
}

bool IsNumeric(std::type_index type) {
    static const std::set<std::type_index> numeric{typeid(int32_t),
                                                   typeid(int64_t),
                                                   typeid(uint32_t),
                                                   typeid(float),
                                                   typeid(double),
                                                   typeid(engine::Vector2),
                                                   typeid(engine::Vector3),
                                                   typeid(engine::Vector4),
                                                   typeid(std::vector<int32_t>),
                                                   typeid(std::vector<float>)};
    return numeric.count(type) != 0;
}

TEST(ContentRanges, EveryNumericFieldOfTheConfigurationAndLevelFilesHasARange) {
    const fs::path assets = VERDANT_TEST_ASSET_DIR;
    std::vector<fs::path> files{assets / "templates/grasspoint.json"};
    for (const fs::path& folder : {assets / "config", assets / "templates/levels"})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::set<std::string> classes;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        CollectClasses(nlohmann::json::parse(in), classes);
    }
    // Records held in the fields of those classes, and the game's systems
    // tuned in the scene.
    for (const char* held :
         {"SingleLevelConfig", "MaterialFloat", "MaterialVector", "Star", "PlayerMovementSystem", "FactoryGrassSystem",
          "InteractGrassSystem", "StarsSystem", "CylinderSystem", "LevelsSystem", "LoadingSystem", "StackComponent"})
        classes.insert(held);
    ASSERT_TRUE(classes.count("UpgradeConfig") && classes.count("LevelComponent")) << "the files were read";

    int checked = 0;
    for (const std::string& name : classes) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        // Engine components of the templates (colliders, renderers) are not
        // tuning: only the game's own and the configuration assets count.
        if (name == "BoxCollider" || name == "MeshRenderer") continue;
        for (const engine::FieldInfo& field : type->DeclaredFields()) {
            if (!field.load || !IsNumeric(field.valueType)) continue;
            ++checked;
            EXPECT_TRUE(engine::RangeOf(field).has_value()) << name << "." << field.name << " has no range";
        }
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
