/*
 * Describes the level list to the type system and checks it as a whole once loaded. CheckLoaded
 * walks the entries in order and compares each one's place with the index held by its level
 * template, then checks the star thresholds. The reader's path is pushed and popped along the way,
 * so a failure names the exact entry and field.
 */
#include "model/LevelsConfig.h"

#include <any>
#include <optional>
#include <string>

#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(LevelsConfig) {
    type.Field("Configs", &LevelsConfig::configs, true);
    engine::FieldCount(type.Info(), "Configs", 1, kMaxLevels);
    engine::CheckObjects(type.Info(), [](const engine::Object& object, engine::FieldReader& reader) {
        static_cast<const LevelsConfig&>(object).CheckLoaded(reader);
    });
}

namespace {

// The level index the template's level component holds, read through its
// description (the component belongs to a layer above this one).
std::optional<int32_t> TemplateLevelIndex(const engine::GameObject& level) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("LevelComponent");
    const engine::Component* component = type ? level.GetComponent(*type) : nullptr;
    const engine::FieldInfo* field = type ? type->FindField("index") : nullptr;
    if (!component || !field || !field->get) return std::nullopt;
    const std::any value = field->get(type->Self(component));
    // The pointer form of any_cast yields null on another type instead of throwing; only an exact
    // int32_t is accepted.
    if (const auto* index = std::any_cast<int32_t>(&value)) return *index;
    return std::nullopt;
}

}  // namespace

// Relies on Fail not returning: the lines after it dereference level and index, and the path parts
// pushed just before it are not popped.
void LevelsConfig::CheckLoaded(engine::FieldReader& reader) const {
    reader.PushPath("Configs");
    for (size_t i = 0; i < configs.size(); ++i) {
        reader.PushPath("[" + std::to_string(i) + "]");
        const SingleLevelConfig& entry = configs[i];
        const engine::GameObject* level = entry.Level().Get();
        if (!level) {
            reader.PushPath("Level");
            reader.Fail("no level template is given: every entry needs \"Level\", the id of one");
        }
        const std::optional<int32_t> index = TemplateLevelIndex(*level);
        if (!index) {
            reader.PushPath("Level");
            reader.Fail("the template \"" + level->GetName() + "\" has no LevelComponent, so it is no level");
        }
        // A template with index 3 placed as entry 2 fails here, so moving an entry in the list
        // means changing its template's index too.
        if (*index != static_cast<int32_t>(i)) {
            reader.PushPath("Level");
            reader.Fail("the template \"" + level->GetName() + "\" has level index " + std::to_string(*index) +
                        ", but it is entry " + std::to_string(i) + " of the list: the two must be equal");
        }
        const std::vector<int32_t>& percents = entry.StarPercents();
        // Starts at the second threshold, so an empty or single-element list passes. Equal
        // neighbours fail: 30, 60, 60 stops at k = 2.
        for (size_t k = 1; k < percents.size(); ++k) {
            if (percents[k] <= percents[k - 1]) {
                reader.PushPath("StarPercents");
                reader.Fail("the thresholds must rise: " + std::to_string(percents[k]) + " follows " +
                            std::to_string(percents[k - 1]));
            }
        }
        reader.PopPath();
    }
    reader.PopPath();
}
