#include "components/GrassPointComponent.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(GrassPointComponent) {
    type.Field("Index", &GrassPointComponent::index)
        .Field("ComplexityLevel", &GrassPointComponent::complexityLevel)
        .Field("Filled", &GrassPointComponent::filled)
        .Property("Index", &GrassPointComponent::Index, &GrassPointComponent::SetIndex)
        .Property("ComplexityLevel", &GrassPointComponent::ComplexityLevel, &GrassPointComponent::SetComplexityLevel)
        .Field("marker", &GrassPointComponent::marker)
        .Property("Filled", &GrassPointComponent::Filled, &GrassPointComponent::SetFilled);
}

void GrassPointComponent::SetFilled(bool value) {
    filled = value;
    if (engine::GameObject* mark = marker.Get()) mark->SetActive(!value);
}
