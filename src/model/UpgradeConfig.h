#pragma once

#include <cstdint>

#include "engine/scene/Asset.h"
#include "model/EUpgrade.h"

// The price and value curves of one upgrade kind. Read-only at run time.
class UpgradeConfig : public engine::Asset {
    VERDANT_OBJECT(UpgradeConfig, engine::Asset)

    UpgradeConfig() = default;
    UpgradeConfig(int32_t basePrice, float priceMultiplier, float baseValue, float valueMultiplier, int32_t maxLevel,
                  EUpgrade type);

    // Price of the next level when `level` levels are owned: BasePrice plus
    // PriceMultiplier x level (single precision, truncated toward zero).
    // Levels above MaxLevel price as MaxLevel; negative levels pass through.
    // Results beyond the 32-bit range saturate.
    [[nodiscard]] int32_t GetPrice(int32_t level) const;
    // BaseValue + ValueMultiplier x level in single precision, the level
    // capped at MaxLevel as above.
    [[nodiscard]] float GetValue(int32_t level) const;

    // What the data may say: the value at any level, and the levels.
    static constexpr float kMaxValue = 1000.0f;
    static constexpr int32_t kMaxLevels = 100;
    // The value at every level from 0 to MaxLevel must suit the kind: a
    // carried stack of at least one roll, a factory that works.
    void CheckLoaded(engine::FieldReader& reader) const;

    [[nodiscard]] int32_t MaxLevel() const { return maxLevel; }
    [[nodiscard]] EUpgrade Type() const { return type; }

private:
    int32_t CappedLevel(int32_t level) const { return level < maxLevel ? level : maxLevel; }

    int32_t basePrice = 0;
    float priceMultiplier = 0.0f;
    float baseValue = 0.0f;
    float valueMultiplier = 0.0f;
    int32_t maxLevel = 0;
    EUpgrade type = EUpgrade::PlayerSpeed;
};
