#pragma once

#include "framework/DataDrawer.h"
#include "framework/PlayerData.h"

class PlayerDataDrawer : public DataDrawer<PlayerData> {
    VERDANT_OBJECT(PlayerDataDrawer, DataDrawer<PlayerData>)

    PlayerDataDrawer() = default;
    PlayerDataDrawer(const PlayerDataDrawer& other) = default;
};
