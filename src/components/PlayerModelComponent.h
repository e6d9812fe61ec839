#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

// Animates the vehicle's visual model: a constant breathing squash, and
// wheels that spin only while the stick is pushed past 0.1.
class PlayerModelComponent : public engine::Component {
    VERDANT_OBJECT(PlayerModelComponent, engine::Component)

    PlayerModelComponent() = default;
    // A copy has the references; its tweens are made when it starts.
    PlayerModelComponent(const PlayerModelComponent& other);

    // Starts the breathing and creates one paused endless spin per wheel.
    void Start() override;

    // Above 0.1 plays the wheel spins, below 0.1 pauses them where they are;
    // exactly 0.1 changes nothing.
    void SetMove(float speed);

    bool IsMoving() const { return isMoving; }

    engine::Ref<engine::Transform> model;
    std::vector<engine::Ref<engine::Transform>> wheels;

private:
    bool isMoving = false;
    std::vector<engine::Tween> wheelTweens;
};
