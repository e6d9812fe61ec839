/*
 * Pairs each tab of the upgrades window with its text name.
 */
#include "model/EUpgradeButton.h"

#include "engine/types/TypeRegistry.h"

VERDANT_ENUM_NAMES(EUpgradeButton, {"Factory", EUpgradeButton::Factory}, {"Car", EUpgradeButton::Car},
                   {"Grass", EUpgradeButton::Grass});
