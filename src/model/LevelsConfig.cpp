#include "model/LevelsConfig.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(LevelsConfig) { type.Field("Configs", &LevelsConfig::configs, true); }
