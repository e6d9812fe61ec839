#pragma once

#include "engine/scene/Asset.h"
#include "engine/core/Math.h"

namespace engine {

// A picture for images: a region of a texture, a colour, or both (the
// colour multiplies the texture). A sprite without a texture is a plain
// coloured picture, so art can be made of shapes and colours alone.
class Sprite : public Asset {
    VERDANT_OBJECT(Sprite, Asset)

    Sprite() = default;
    Sprite(const Sprite& other) = default;

    // The renderer's texture object; none for a plain colour.
    Ref<Object> texture;
    // u0, v0, u1, v1 of the region (v0 at the bottom).
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    Color color{1.0f};
};

}  // namespace engine
