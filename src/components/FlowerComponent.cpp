/*
 * Registers the flower's grown scale as a named field.
 */
#include "components/FlowerComponent.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(FlowerComponent) { type.Field("grownScale", &FlowerComponent::grownScale); }
