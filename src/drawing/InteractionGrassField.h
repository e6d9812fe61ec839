#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

// The blades of laid grass that lean away from the vehicle. Builds, once at
// start-up, a field of thin blades over the ground plane (this object sits
// at the ground's place and takes the ground plane's size) on its own
// MeshRenderer, whose "GrassBlades" shader raises a blade only where the
// ground's mask ("_Indentmap", copied from the ground's material every
// frame) shows laid grass, colours it with the level's grass colours
// ("_Color1", "_Color2"), and bends it away from the position
// InteractionGrass publishes ("_Positions").
//
// Vertex streams of a blade (three vertices, two at the root, one tip):
//   position  the root, plus the half width at the two root vertices
//   uv        the ground's texture coordinate under the root
//   colour    r: 0 at the root, 1 at the tip; g: the blade's own height
//             factor; b, a: its rest lean in x and z (0.5 is upright)
class InteractionGrassField : public engine::Component {
    VERDANT_OBJECT(InteractionGrassField, engine::Component)

    InteractionGrassField() = default;
    InteractionGrassField(const InteractionGrassField& other);

    // The ground surface whose material holds the mask.
    engine::Ref<engine::MeshRenderer> ground;
    // The ground plane's width (x) and depth (z), in this object's space.
    // Taken from the ground's mesh when it has one (at Build).
    engine::Vector2 size{20.0f, 20.0f};
    // The part of the ground, centred on it, that grows blades (where grass
    // can be laid); zero on an axis means the whole ground.
    engine::Vector2 bladeArea{0.0f, 0.0f};
    // Blades per unit along each axis.
    float density = 3.0f;
    float bladeWidth = 0.09f;
    // Placement of the blades; the same seed gives the same field.
    uint32_t seed = 1;

    void Start() override;
    void LateUpdate() override;

    // Builds the field's mesh on this object's MeshRenderer.
    void Build();
    [[nodiscard]] int32_t BladeCount() const { return blades; }

private:
    int32_t blades = 0;
};
