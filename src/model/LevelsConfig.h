#pragma once

#include <vector>

#include "engine/scene/Asset.h"
#include "model/SingleLevelConfig.h"

// The ordered level list: the index into Configs is the level index used by
// the player record and the saved progress; its size is the number of levels.
class LevelsConfig : public engine::Asset {
    VERDANT_OBJECT(LevelsConfig, engine::Asset)

    LevelsConfig() = default;
    explicit LevelsConfig(std::vector<SingleLevelConfig> configs) : configs(std::move(configs)) {}

    [[nodiscard]] const std::vector<SingleLevelConfig>& Configs() const { return configs; }

    // Most levels a list may hold.
    static constexpr size_t kMaxLevels = 1000;
    // Every entry names a level template whose level index is the entry's
    // place in the list, and star thresholds (when given) that rise.
    void CheckLoaded(engine::FieldReader& reader) const;

private:
    std::vector<SingleLevelConfig> configs;
};
