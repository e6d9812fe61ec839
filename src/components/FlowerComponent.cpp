/*
 * Registers the flower's grown scale under its field name.
 */
#include "components/FlowerComponent.h"

#include "engine/FieldReaders.h"

VERDANT_DEFINE(FlowerComponent) { type.Field("grownScale", &FlowerComponent::grownScale); }
