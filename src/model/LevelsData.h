#pragma once

#include "engine/TypeRegistry.h"

// Stars and laid grass points per level.
class LevelsData : public engine::Object {
    VERDANT_OBJECT(LevelsData, engine::Object)
};
