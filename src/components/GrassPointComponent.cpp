#include "components/GrassPointComponent.h"

VERDANT_DEFINE(GrassPointComponent) {
    type.Field("Index", &GrassPointComponent::index)
        .Field("ComplexityLevel", &GrassPointComponent::complexityLevel)
        .Field("Filled", &GrassPointComponent::filled)
        .Property("Index", &GrassPointComponent::Index, &GrassPointComponent::SetIndex)
        .Property("ComplexityLevel", &GrassPointComponent::ComplexityLevel, &GrassPointComponent::SetComplexityLevel)
        .Property("Filled", &GrassPointComponent::Filled, &GrassPointComponent::SetFilled);
}
