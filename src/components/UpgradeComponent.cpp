/*
 * Registers the zone's PlayerPos field by name with the type system.
 */
#include "components/UpgradeComponent.h"

VERDANT_DEFINE(UpgradeComponent) { type.Field("PlayerPos", &UpgradeComponent::PlayerPos); }
