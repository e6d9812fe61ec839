#include "model/LevelsConfig.h"

VERDANT_DEFINE(LevelsConfig) {}
