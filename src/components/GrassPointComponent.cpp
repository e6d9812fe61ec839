/*
 * Keeps a point's laid flag, its marker and its level's count of laid points in step. Changes made
 * through the setter, and the point's destruction, adjust the owner's count by one, so the level
 * need not recount.
 */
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

GrassPointComponent::GrassPointComponent(const GrassPointComponent& other)
    : engine::Component(other),
      marker(other.marker),
      index(other.index),
      complexityLevel(other.complexityLevel),
      filled(other.filled) {}

void GrassPointComponent::SetFilled(bool value) {
    // Compared before the flag is overwritten: laying a laid point again adds nothing. A point in
    // no level changes only its flag and marker.
    if (value != filled)
        if (LevelComponent* owner = level.Get()) owner->filledCount += value ? 1 : -1;
    filled = value;
    // Done even when the value is unchanged, which brings the marker into line with a flag that
    // was loaded or copied.
    if (engine::MeshRenderer* mark = marker.Get()) mark->SetEnabled(!value);
}

void GrassPointComponent::OnDestroy() {
    if (filled)
        if (LevelComponent* owner = level.Get()) --owner->filledCount;
    // With the link gone, a later call cannot take this point off the count twice.
    level = nullptr;
}
