/*
 * Describes the settings of one level to the type system, with the limits their values must keep,
 * and builds an entry directly from given values. The limits belong to the type description; the
 * constructor does not check them. Rules that need more than one value, such as the order of the
 * star thresholds, are checked by LevelsConfig::CheckLoaded.
 */
#include "model/SingleLevelConfig.h"

#include <utility>

#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"

// Level has no rule in this block; an entry without one is refused by LevelsConfig::CheckLoaded.
// The rules below find their field by its registered name, so renaming a field means changing both
// places.
VERDANT_DEFINE(SingleLevelConfig) {
    type.Field("Level", &SingleLevelConfig::level)
        .Field("ColorTopGrass", &SingleLevelConfig::colorTopGrass)
        .Field("ColorBottomGrass", &SingleLevelConfig::colorBottomGrass)
        .Field("MoneyFlyReward", &SingleLevelConfig::moneyFlyReward)
        .Field("MoneyRewardFirst", &SingleLevelConfig::moneyRewardFirst)
        .Field("MoneyRewardSecond", &SingleLevelConfig::moneyRewardSecond)
        .Field("GrassComplexityIncreaseIndex", &SingleLevelConfig::grassComplexityIncreaseIndex)
        .Field("DefaultComplexityLevel", &SingleLevelConfig::defaultComplexityLevel)
        .Field("ComplexityHighLevel", &SingleLevelConfig::complexityHighLevel)
        .Field("StarPercents", &SingleLevelConfig::starPercents);
    engine::FieldRange(type.Info(), "ColorTopGrass", 0, 1);
    engine::FieldRange(type.Info(), "ColorBottomGrass", 0, 1);
    engine::FieldRange(type.Info(), "MoneyFlyReward", 0, kMaxReward);
    engine::FieldRange(type.Info(), "MoneyRewardFirst", 0, kMaxMoney);
    engine::FieldRange(type.Info(), "MoneyRewardSecond", 0, kMaxMoney);
    // The only range here that goes below zero: -1 is accepted, -2 is not.
    engine::FieldRange(type.Info(), "GrassComplexityIncreaseIndex", -1, 100000000);
    engine::FieldRange(type.Info(), "DefaultComplexityLevel", 0, kMaxComplexity);
    engine::FieldRange(type.Info(), "ComplexityHighLevel", 0, kMaxComplexity);
    engine::FieldRange(type.Info(), "StarPercents", 0, 100);
    // Exactly three thresholds, each from 0 to 100. The values 60, 60, 90 meet both rules here and
    // fail only in the rising check of LevelsConfig.
    engine::FieldCount(type.Info(), "StarPercents", 3, 3);
}

// Inside the initializers the inner name is the parameter, not the member. The level reference and
// the thresholds are taken by value and moved in, so the caller's own copies stay as they were
// unless it moved them.
SingleLevelConfig::SingleLevelConfig(engine::Ref<engine::GameObject> level, engine::Color colorTopGrass,
                                     engine::Color colorBottomGrass, int32_t moneyFlyReward, int32_t moneyRewardFirst,
                                     int32_t moneyRewardSecond, int32_t grassComplexityIncreaseIndex,
                                     int32_t defaultComplexityLevel, int32_t complexityHighLevel,
                                     std::vector<int32_t> starPercents)
    : level(std::move(level)),
      colorTopGrass(colorTopGrass),
      colorBottomGrass(colorBottomGrass),
      moneyFlyReward(moneyFlyReward),
      moneyRewardFirst(moneyRewardFirst),
      moneyRewardSecond(moneyRewardSecond),
      grassComplexityIncreaseIndex(grassComplexityIncreaseIndex),
      defaultComplexityLevel(defaultComplexityLevel),
      complexityHighLevel(complexityHighLevel),
      starPercents(std::move(starPercents)) {}
