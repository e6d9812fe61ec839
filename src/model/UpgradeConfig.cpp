/*
 * Computes an upgrade's price and value as straight lines over its level, and registers the fields
 * with the ranges their data may take. Both curves cap the level at MaxLevel first. The object
 * check registered here runs CheckLoaded, which calls GetValue itself, so the data is judged by
 * the same arithmetic the game uses.
 */
#include "model/UpgradeConfig.h"

#include <cmath>
#include <limits>

#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "model/SingleLevelConfig.h"

VERDANT_DEFINE(UpgradeConfig) {
    type.Field("BasePrice", &UpgradeConfig::basePrice, true)
        .Field("PriceMultiplier", &UpgradeConfig::priceMultiplier, true)
        .Field("BaseValue", &UpgradeConfig::baseValue, true)
        .Field("ValueMultiplier", &UpgradeConfig::valueMultiplier, true)
        .Field("MaxLevel", &UpgradeConfig::maxLevel, true)
        .Field("Type", &UpgradeConfig::type, true);
    engine::FieldRange(type.Info(), "BasePrice", 0, SingleLevelConfig::kMaxMoney);
    engine::FieldRange(type.Info(), "PriceMultiplier", 0, SingleLevelConfig::kMaxMoney);
    engine::FieldRange(type.Info(), "BaseValue", 0, kMaxValue);
    // The bounds work out at -10 and 10 (1000 / 100), so even 100 levels move the value by at most
    // 1000.
    engine::FieldRange(type.Info(), "ValueMultiplier", -kMaxValue / kMaxLevels, kMaxValue / kMaxLevels);
    engine::FieldRange(type.Info(), "MaxLevel", 1, kMaxLevels);
    engine::CheckObjects(type.Info(), [](const engine::Object& object, engine::FieldReader& reader) {
        static_cast<const UpgradeConfig&>(object).CheckLoaded(reader);
    });
}

namespace {

// Truncation toward zero that saturates instead of overflowing.
int64_t TruncateToInt(float value) {
    // NaN fails both comparisons below and would reach the cast, where converting it is undefined.
    if (std::isnan(value)) return 0;
    // 2^31 is exact in a float but 2^31 - 1 is not, hence >= against the first value past the
    // range.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

UpgradeConfig::UpgradeConfig(int32_t basePrice, float priceMultiplier, float baseValue, float valueMultiplier,
                             int32_t maxLevel, EUpgrade type)
    : basePrice(basePrice),
      priceMultiplier(priceMultiplier),
      baseValue(baseValue),
      valueMultiplier(valueMultiplier),
      maxLevel(maxLevel),
      type(type) {}

int32_t UpgradeConfig::GetPrice(int32_t level) const {
    const int32_t capped = CappedLevel(level);
    if (capped == 0) return basePrice;
    const float step = priceMultiplier * static_cast<float>(capped);
    // Only the step is truncated, and the sum is made in 64 bits so it cannot overflow before the
    // clamps below. With BasePrice 100 and PriceMultiplier 12.5, level 3 gives 37.5, cut to 37, so
    // 137.
    const int64_t price = TruncateToInt(step) + basePrice;
    if (price > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (price < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(price);
}

float UpgradeConfig::GetValue(int32_t level) const {
    const float step = valueMultiplier * static_cast<float>(CappedLevel(level));
    return baseValue + step;
}

void UpgradeConfig::CheckLoaded(engine::FieldReader& reader) const {
    float least = 0.0f;
    const char* what = "the value";
    if (type == EUpgrade::PlayerStack) {
        least = 1.0f;
        what = "a stack of at least one roll";
    } else if (type == EUpgrade::FactorySpeed) {
        least = 0.01f;
        what = "a factory that works (a speed above 0)";
    }
    for (int32_t level = 0; level <= maxLevel; ++level) {
        const float value = GetValue(level);
        if (value < least || value > kMaxValue) {
            // At level 0 the step is zero, so BaseValue alone is at fault; later levels blame the
            // slope. A FactorySpeed with BaseValue 1 and ValueMultiplier -0.5 passes at level 1
            // (0.5) and is reported at level 2 (0).
            reader.PushPath(level == 0 ? "BaseValue" : "ValueMultiplier");
            reader.Fail("at level " + std::to_string(level) + " BaseValue and ValueMultiplier give " +
                        std::to_string(value) + ", out of range: " + engine::EnumName(type) + " needs " + what +
                        ", at most " + std::to_string(static_cast<int>(kMaxValue)));
        }
    }
}
