/*
 * Registers a component type that exposes no fields or methods.
 */
#include "components/UpgradeComponent.h"

VERDANT_DEFINE(UpgradeComponent) {}
