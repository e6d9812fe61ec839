#pragma once

#include "framework/GameSystem.h"
#include "model/EUpgrade.h"

class UpgradeConfig;

// Sizes the roller: its thickness follows the square root of the load (full
// thickness from 70 % load with the default maximum, none when empty), its
// length the roller-size upgrade.
class CylinderSystem : public GameSystem {
    VERDANT_OBJECT(CylinderSystem, GameSystem)

    CylinderSystem() = default;
    CylinderSystem(const CylinderSystem& other) = default;

    void OnInit() override;

    // At start and after every push or pop on the vehicle's stack.
    void UpdateCylinder();
    void CheckCylinderModifier(EUpgrade type);
    // sqrt(2 x maxScale x items / capacity) clamped to 0..maxScale; a
    // capacity below 1 counts as 1.
    static float Thickness(int32_t items, int32_t capacity, float maxScale);

    engine::Ref<UpgradeConfig> sizeConfig;
    engine::Ref<UpgradeConfig> powerConfig;
    float maxScaleModifier = 1.4f;
    float sizeModifier = 0.0f;
    float cylinderWidth = 1.0f;

private:
    float CurveValue(const UpgradeConfig* curve) const;
};
