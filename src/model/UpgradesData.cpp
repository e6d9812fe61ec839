/*
 * Keeps the owned level of each upgrade kind in a map created on first use, and raises
 * OnSaveNeeded after the map has changed, so listeners find the new level in place.
 */
#include "model/UpgradesData.h"

#include <limits>

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(UpgradesData) {
    type.Field("upgrades", &UpgradesData::upgrades)
        .Method("GetLevel", &UpgradesData::GetLevel)
        .Method("AddLevel", &UpgradesData::AddLevel);
}

std::map<EUpgrade, int32_t>& UpgradesData::Upgrades() {
    if (!upgrades) upgrades.emplace();
    return *upgrades;
}

int32_t UpgradesData::GetLevel(EUpgrade type) {
    // try_emplace leaves an existing level alone, so only a kind's first read raises the event.
    auto [it, added] = Upgrades().try_emplace(type, 0);
    if (added) OnSaveNeeded.Raise();
    return it->second;
}

void UpgradesData::AddLevel(EUpgrade type) {
    int32_t& level = Upgrades().try_emplace(type, 0).first->second;
    if (level < std::numeric_limits<int32_t>::max()) ++level;
    OnSaveNeeded.Raise();
}
