/*
 * Sets the roller's scale from the vehicle's load and the size upgrade. OnInit subscribes to stack
 * changes and upgrades, reads the current size level, passes it to the grass controller and sizes
 * the roller once. After that the two events lead back to UpdateCylinder, which works from the
 * live stack count and the stored sizeModifier.
 */
#include "systems/CylinderSystem.h"

#include <algorithm>
#include <cmath>

#include "components/CylinderComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "drawing/GrassController.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "model/UpgradeConfig.h"

VERDANT_DEFINE(CylinderSystem) {
    type.Field("sizeConfig", &CylinderSystem::sizeConfig)
        .Field("powerConfig", &CylinderSystem::powerConfig)
        .Field("maxScaleModifier", &CylinderSystem::maxScaleModifier)
        .Field("sizeModifier", &CylinderSystem::sizeModifier)
        .Field("cylinderWidth", &CylinderSystem::cylinderWidth);
    GameSystem::DescribeCallbacks(type);
    engine::FieldRange(type.Info(), "maxScaleModifier", 0, 100);
    engine::FieldRange(type.Info(), "sizeModifier", 0, 100);
    engine::FieldRange(type.Info(), "cylinderWidth", 0.01, 100);
}

float CylinderSystem::Thickness(int32_t items, int32_t capacity, float maxScale) {
    const float c = static_cast<float>(std::max(capacity, 1));
    // With maxScale 1.4 and capacity 100, 10 items give sqrt(0.28), about 0.53; 70 items give
    // sqrt(1.96) = 1.4, and more are clamped to that.
    const float r = std::sqrt(2.0f * maxScale * static_cast<float>(items) / c);
    return std::clamp(r, 0.0f, maxScale);
}

float CylinderSystem::CurveValue(const UpgradeConfig* curve) const {
    // A factor of 1 stands in for a missing curve and leaves cylinderWidth as it is.
    if (!curve || !player) return 1.0f;
    return curve->GetValue(player->upgradesData->GetLevel(curve->Type()));
}

void CylinderSystem::OnInit() {
    PlayerComponent* vehicle = game->playerComponent.Get();
    StackComponent* stack = vehicle ? vehicle->StackComponent() : nullptr;
    if (stack) subscriptions.Add(stack->OnStackChanged.Subscribe([this] { UpdateCylinder(); }));
    subscriptions.Add(game->actions.OnUpgraded.Subscribe([this](EUpgrade type) { CheckCylinderModifier(type); }));
    if (!sizeConfig) engine::Log::Error("CylinderSystem: no sizeConfig; the roller keeps size 1");
    // Replaces the field's stored value, and must come before UpdateCylinder, which multiplies the
    // length by it.
    sizeModifier = CurveValue(sizeConfig.Get());
    if (GrassController* controller = game->grassController.Get()) controller->UpdateSettings(sizeModifier);
    UpdateCylinder();
}

void CylinderSystem::UpdateCylinder() {
    PlayerComponent* vehicle = game->playerComponent.Get();
    StackComponent* stack = vehicle ? vehicle->StackComponent() : nullptr;
    CylinderComponent* roller = vehicle ? vehicle->CylinderComponent() : nullptr;
    if (!stack || !roller) return;
    const float t = Thickness(stack->ItemsCount(), stack->Capacity(), maxScaleModifier);
    engine::Transform* transform = roller->GetTransform();
    // Stack changes can come faster than the 0.2 s tween; without the kill, an older one could go
    // on pulling the scale to its own target.
    engine::Tweens::Kill(transform);
    engine::Tweens::Scale(transform, engine::Vector3(t, cylinderWidth * sizeModifier, t), 0.2f);
}

void CylinderSystem::CheckCylinderModifier(EUpgrade type) {
    if (type == EUpgrade::CylinderPower) {
        // Power is only logged here; the roller's size does not depend on it.
        engine::Log::Info("Cylinder power: {}", CurveValue(powerConfig.Get()));
    } else if (type == EUpgrade::CylinderSize) {
        sizeModifier = CurveValue(sizeConfig.Get());
        if (GrassController* controller = game->grassController.Get()) controller->UpdateSettings(sizeModifier);
        UpdateCylinder();
        engine::Log::Info("Cylinder size: {}", sizeModifier);
    }
}
