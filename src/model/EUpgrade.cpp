/*
 * Pairs each upgrade kind with its text name; a kind added to the enum needs a pair here.
 */
#include "model/EUpgrade.h"

#include "engine/types/TypeRegistry.h"

VERDANT_ENUM_NAMES(EUpgrade, {"PlayerSpeed", EUpgrade::PlayerSpeed}, {"PlayerStack", EUpgrade::PlayerStack},
                   {"CylinderSize", EUpgrade::CylinderSize}, {"CylinderPower", EUpgrade::CylinderPower},
                   {"FactorySpeed", EUpgrade::FactorySpeed});
