/*
 * Registers a component type that exposes no fields or methods.
 */
#include "components/MapComponent.h"

VERDANT_DEFINE(MapComponent) {}
