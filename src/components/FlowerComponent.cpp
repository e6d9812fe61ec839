#include "components/FlowerComponent.h"

VERDANT_DEFINE(FlowerComponent) { type.Field("grownScale", &FlowerComponent::grownScale); }
