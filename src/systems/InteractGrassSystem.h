#pragma once

#include <vector>

#include "framework/GameSystem.h"

namespace engine {
class Transform;
}

// Lays grass: when the roller's trigger volume touches a bare point while
// rolls are carried, the point is marked and saved, one roll is used up, a
// coin flies, a flower may grow, the roller heats up and, on points harder
// than the roller's power, the vehicle slows down. The roller spins on every
// point it rolls over while carrying and stops 0.2 s after the last one; it
// cools, and full speed returns, 1 s after the last laid point.
class InteractGrassSystem : public GameSystem {
    VERDANT_OBJECT(InteractGrassSystem, GameSystem)

    InteractGrassSystem() = default;
    InteractGrassSystem(const InteractGrassSystem& other) = default;

    void OnInit() override;
    void OnUpdate() override;

    // `other` entered the roller's trigger volume.
    void GrassInteract(engine::Transform* other);
    // Sets the speed factor for a point of `grassLevel` against the owned
    // roller-power level and gives the heat to show in `materialValue`.
    void CalculateComplexityModifier(int32_t grassLevel, float& materialValue);

    // Speed factor by complexity excess; entry 0 is also restored on cooling.
    std::vector<float> complexityModifiers{1.0f};
    float delayToResetMat = 1.0f;
    float delayToResetRotation = 0.2f;
    float timeToResetMat = 0.0f;
    float timeToRotation = 0.0f;
    bool needResetMat = false;
    bool needResetRotation = false;

private:
    // Tweens the roller's "_Hotlevel" to `value` over 1 s, stopping earlier ones.
    void HeatTo(float value);
};
