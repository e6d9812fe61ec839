#pragma once

#include "engine/scene/Asset.h"

// The configuration record of a scene's Bootstrap, handed to every game
// system as its `config`. It has no fields of its own; projects derive from
// it or list further assets on the injection installer.
class GameConfig : public engine::Asset {
    VERDANT_OBJECT(GameConfig, engine::Asset)
};
