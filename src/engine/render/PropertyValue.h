#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/render/RenderTypes.h"

namespace engine::render {

enum class PropertyType : std::uint8_t { Float, Vector, Color, Texture };

// One material or global value. A float lives in vector.x; a colour is a
// vector (r, g, b, a) marked as a colour for tools.
struct PropertyValue {
    PropertyType type = PropertyType::Float;
    glm::vec4 vector{0.0f};
    TextureId texture{};
};

}  // namespace engine::render
