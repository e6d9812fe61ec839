#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/types/TypeRegistry.h"
#include "model/AnalyticsLevelsData.h"
#include "model/LevelsData.h"
#include "model/UpgradesData.h"

// The saved player record. Shared by reference for the life of a scene.
// Every field but OnMoneyChanged is saved (see PlayerDataCodec); the three
// sub-records always exist.
class PlayerData : public engine::Object {
    VERDANT_OBJECT(PlayerData, engine::Object)

    PlayerData() = default;

    static constexpr int32_t kMaxMoney = 9999999;

    bool playedBefore = false;
    bool vibrationsOn = true;
    int32_t levelIndex = 0;
    std::shared_ptr<UpgradesData> upgradesData = std::make_shared<UpgradesData>();
    std::shared_ptr<LevelsData> levelsData = std::make_shared<LevelsData>();
    std::shared_ptr<AnalyticsLevelsData> analyticsLevelsData = std::make_shared<AnalyticsLevelsData>();

    engine::Event<> OnMoneyChanged;

    int32_t GetMoney() const { return money; }
    // Stores the value clamped to 0..kMaxMoney; raises OnMoneyChanged when
    // the requested value differs from the stored one (before clamping).
    void SetMoney(int32_t value);

private:
    int32_t money = 0;
};
