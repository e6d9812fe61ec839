#include "model/LevelsConfig.h"

VERDANT_DEFINE(LevelsConfig) { type.Field("Configs", &LevelsConfig::configs, true); }
