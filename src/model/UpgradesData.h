#pragma once

#include "engine/TypeRegistry.h"

// Owned level of each upgrade kind.
class UpgradesData : public engine::Object {
    VERDANT_OBJECT(UpgradesData, engine::Object)
};
