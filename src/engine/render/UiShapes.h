#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/GraphicsDevice.h"

namespace engine::render {

// Quads for UI shapes drawn from the shape patches of a font atlas, so they
// batch with text. Rectangles in pixels, origin bottom-left; four vertices
// per quad appended to `out`.
class UiShapes {
public:
    static void Quad(std::vector<QuadVertex>& out, const RectF& rect, const RectF& uv, const glm::vec4& color);
    static void Rect(std::vector<QuadVertex>& out, const ShapeAtlas& atlas, const RectF& rect, const glm::vec4& color);
    static void Circle(std::vector<QuadVertex>& out, const ShapeAtlas& atlas, glm::vec2 center, float radius,
                       const glm::vec4& color);
    // Corners are quarter circles of `radius` (at most half the shorter side);
    // seven quads.
    static void RoundedRect(std::vector<QuadVertex>& out, const ShapeAtlas& atlas, const RectF& rect, float radius,
                            const glm::vec4& color);
};

}  // namespace engine::render
