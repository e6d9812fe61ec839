#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/Event.h"
#include "engine/types/TypeRegistry.h"
#include "model/EUpgrade.h"

// Owned level of each upgrade kind. The map is absent until first used; a
// missing kind is level 0.
class UpgradesData : public engine::Object {
    VERDANT_OBJECT(UpgradesData, engine::Object)

    UpgradesData() = default;

    std::optional<std::map<EUpgrade, int32_t>> upgrades;

    // Raised when this record changed in a way that must reach storage at
    // once: the whole player record is saved (the player-data installer
    // listens). Not saved itself.
    engine::Event<> OnSaveNeeded;

    // The owned level. The first read of a kind records it at 0 and asks for
    // a save.
    int32_t GetLevel(EUpgrade type);
    // One level more (no upper bound here; saturates at the 32-bit maximum),
    // then asks for a save.
    void AddLevel(EUpgrade type);

private:
    std::map<EUpgrade, int32_t>& Upgrades();
};
