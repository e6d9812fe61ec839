#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Moves its UI element to another anchored position while the screen is
// wider than tall, and back when it is not: a landscape screen has room
// along its top edge for what a portrait one stacks below. Follows window
// resizes (checked each frame; nothing is written unless the shape flips).
class LandscapePlacement : public Component {
    VERDANT_OBJECT(LandscapePlacement, Component)

    LandscapePlacement() = default;
    LandscapePlacement(const LandscapePlacement& other);

    void Awake() override;
    void Update() override;

    // Where the element sits in landscape; the position it was given is the
    // portrait one.
    Vector2 landscapeAnchoredPosition{0.0f};

private:
    void Apply(bool landscape);

    Vector2 portraitAnchoredPosition{0.0f};
    bool captured = false;
    bool appliedLandscape = false;
};

}  // namespace engine
