#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Moves its UI element to another place while the screen is wider than
// tall, and back when it is not: a landscape screen has room along its top
// edge for what a portrait one stacks below, and beside the middle for a
// window a portrait one puts under it. Follows window resizes (checked each
// frame; nothing is written unless the shape flips).
class LandscapePlacement : public Component {
    VERDANT_OBJECT(LandscapePlacement, Component)

    LandscapePlacement() = default;
    LandscapePlacement(const LandscapePlacement& other);

    void Awake() override;
    void Update() override;

    // Where the element sits in landscape; the values it was given are the
    // portrait ones.
    Vector2 landscapeAnchoredPosition{0.0f};
    // Anchors and pivot in landscape; a negative component keeps the
    // portrait value.
    Vector2 landscapeAnchorMin{-1.0f};
    Vector2 landscapeAnchorMax{-1.0f};
    Vector2 landscapePivot{-1.0f};
    // Uniform scale in landscape; 0 keeps the portrait scale.
    float landscapeScale = 0.0f;

private:
    void Apply(bool landscape);

    Vector2 portraitAnchoredPosition{0.0f};
    Vector2 portraitAnchorMin{0.0f};
    Vector2 portraitAnchorMax{0.0f};
    Vector2 portraitPivot{0.0f};
    Vector3 portraitScale{1.0f};
    bool captured = false;
    bool appliedLandscape = false;
};

}  // namespace engine
