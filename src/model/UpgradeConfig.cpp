#include "model/UpgradeConfig.h"

#include <cmath>
#include <limits>

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(UpgradeConfig) {
    type.Field("BasePrice", &UpgradeConfig::basePrice, true)
        .Field("PriceMultiplier", &UpgradeConfig::priceMultiplier, true)
        .Field("BaseValue", &UpgradeConfig::baseValue, true)
        .Field("ValueMultiplier", &UpgradeConfig::valueMultiplier, true)
        .Field("MaxLevel", &UpgradeConfig::maxLevel, true)
        .Field("Type", &UpgradeConfig::type, true);
}

namespace {

// Truncation toward zero that saturates instead of overflowing.
int64_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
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
    const int64_t price = TruncateToInt(step) + basePrice;
    if (price > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (price < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(price);
}

float UpgradeConfig::GetValue(int32_t level) const {
    const float step = valueMultiplier * static_cast<float>(CappedLevel(level));
    return baseValue + step;
}
