/*
 * Instantiates DataDrawer for GameData as a named, copyable type without fields of its own.
 */
#pragma once

#include "framework/DataDrawer.h"
#include "framework/GameData.h"

class GameDataDrawer : public DataDrawer<GameData> {
    VERDANT_OBJECT(GameDataDrawer, DataDrawer<GameData>)

    GameDataDrawer() = default;
    GameDataDrawer(const GameDataDrawer& other) = default;
};
