#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/core/Math.h"
#include "engine/types/TypeRegistry.h"

// One entry of the level list. Read-only at run time.
class SingleLevelConfig {
    VERDANT_VALUE(SingleLevelConfig)

    SingleLevelConfig() = default;
    SingleLevelConfig(engine::Ref<engine::GameObject> level, engine::Color colorTopGrass,
                      engine::Color colorBottomGrass, int32_t moneyFlyReward, int32_t moneyRewardFirst,
                      int32_t moneyRewardSecond, int32_t grassComplexityIncreaseIndex, int32_t defaultComplexityLevel,
                      int32_t complexityHighLevel, std::vector<int32_t> starPercents = {});

    // What the data may say: a point's complexity (compared with the owned
    // roller power level), the money per coin, and the player record's cap
    // for the star rewards.
    static constexpr int32_t kMaxComplexity = 100;
    static constexpr int32_t kMaxReward = 100000;
    static constexpr int32_t kMaxMoney = 9999999;

    // The level template: an object carrying the level's component, whose
    // level index is this entry's index in the list.
    [[nodiscard]] engine::Ref<engine::GameObject> Level() const { return level; }
    [[nodiscard]] engine::Color ColorTopGrass() const { return colorTopGrass; }
    [[nodiscard]] engine::Color ColorBottomGrass() const { return colorBottomGrass; }
    // Paid by each flying coin (one per laid point).
    [[nodiscard]] int32_t MoneyFlyReward() const { return moneyFlyReward; }
    // Paid with the first star (index 0).
    [[nodiscard]] int32_t MoneyRewardFirst() const { return moneyRewardFirst; }
    // Paid with the third star (index 2); the second star pays nothing.
    [[nodiscard]] int32_t MoneyRewardSecond() const { return moneyRewardSecond; }
    // Points whose index is greater than this are hard points.
    [[nodiscard]] int32_t GrassComplexityIncreaseIndex() const { return grassComplexityIncreaseIndex; }
    [[nodiscard]] int32_t DefaultComplexityLevel() const { return defaultComplexityLevel; }
    [[nodiscard]] int32_t ComplexityHighLevel() const { return complexityHighLevel; }
    // This level's own star thresholds in whole percent, in award order;
    // empty means the stars system's default list.
    [[nodiscard]] const std::vector<int32_t>& StarPercents() const { return starPercents; }

private:
    engine::Ref<engine::GameObject> level;
    engine::Color colorTopGrass{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color colorBottomGrass{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t moneyFlyReward = 0;
    int32_t moneyRewardFirst = 0;
    int32_t moneyRewardSecond = 0;
    int32_t grassComplexityIncreaseIndex = 0;
    int32_t defaultComplexityLevel = 0;
    int32_t complexityHighLevel = 0;
    std::vector<int32_t> starPercents;
};
