#include "components/GrassPointComponent.h"

#include "components/LevelComponent.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "model/SingleLevelConfig.h"

VERDANT_DEFINE(GrassPointComponent) {
    type.Field("Index", &GrassPointComponent::index)
        .Field("ComplexityLevel", &GrassPointComponent::complexityLevel)
        .Field("Filled", &GrassPointComponent::filled)
        .Property("Index", &GrassPointComponent::Index, &GrassPointComponent::SetIndex)
        .Property("ComplexityLevel", &GrassPointComponent::ComplexityLevel, &GrassPointComponent::SetComplexityLevel)
        .Field("marker", &GrassPointComponent::marker)
        .Property("Filled", &GrassPointComponent::Filled, &GrassPointComponent::SetFilled);
    engine::FieldRange(type.Info(), "Index", 0, LevelComponent::kMaxPoints - 1);
    engine::FieldRange(type.Info(), "ComplexityLevel", 0, SingleLevelConfig::kMaxComplexity);
}

void GrassPointComponent::SetFilled(bool value) {
    filled = value;
    if (engine::GameObject* mark = marker.Get()) mark->SetActive(!value);
}
