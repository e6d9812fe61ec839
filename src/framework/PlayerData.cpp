/*
 * Registers the player record's fields and keeps money in range through a setter that notifies
 * listeners.
 */
#include "framework/PlayerData.h"

#include <algorithm>
#include <cstdlib>

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(PlayerData) {
    type.Field("playedBefore", &PlayerData::playedBefore)
        .Field("vibrationsOn", &PlayerData::vibrationsOn)
        .Field("levelIndex", &PlayerData::levelIndex)
        .Field("money", &PlayerData::money, true)
        .Field("upgradesData", &PlayerData::upgradesData)
        .Field("levelsData", &PlayerData::levelsData)
        .Field("analyticsLevelsData", &PlayerData::analyticsLevelsData)
        .Property("Money", &PlayerData::GetMoney, &PlayerData::SetMoney);
}

void PlayerData::SetMoney(int32_t value) {
    // Taken before money is overwritten, and in 64 bits because the difference of two int32 values
    // can overflow int32.
    const int64_t change = std::llabs(static_cast<int64_t>(money) - static_cast<int64_t>(value));
    money = std::clamp(value, 0, kMaxMoney);
    // Raised after the store, so handlers read the new amount.
    if (change > 0) OnMoneyChanged.Raise();
}
