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

private:
    std::vector<SingleLevelConfig> configs;
};
