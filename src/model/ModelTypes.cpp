/*
 * Holds empty VERDANT_DEFINE bodies for four record types, describing no members here.
 */
#include "model/AnalyticsLevelsData.h"
#include "model/GameActions.h"
#include "model/LevelsData.h"
#include "model/UpgradesData.h"

VERDANT_DEFINE(UpgradesData) {}
VERDANT_DEFINE(LevelsData) {}
VERDANT_DEFINE(AnalyticsLevelsData) {}
VERDANT_DEFINE(GameActions) {}
