/*
 * Turns rectangles, circles and rounded rectangles into textured quads, all built by Quad. Solid
 * areas sample the atlas's white patch and round ones its disc patch. The functions keep no state
 * and only append to the caller's vector.
 */
#include "engine/render/UiShapes.h"

#include <algorithm>

namespace engine::render {

// Corner order is bottom-left, bottom-right, top-right, top-left; whatever indexes these vertices
// depends on it.
void UiShapes::Quad(std::vector<QuadVertex>& out, const RectF& r, const RectF& uv, const glm::vec4& color) {
    const float x1 = r.x + r.width, y1 = r.y + r.height, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    out.push_back({{r.x, r.y, 0.0f}, {uv.x, uv.y}, color});
    out.push_back({{x1, r.y, 0.0f}, {u1, uv.y}, color});
    out.push_back({{x1, y1, 0.0f}, {u1, v1}, color});
    out.push_back({{r.x, y1, 0.0f}, {uv.x, v1}, color});
}

void UiShapes::Rect(std::vector<QuadVertex>& out, const ShapeAtlas& atlas, const RectF& rect, const glm::vec4& color) {
    Quad(out, rect, atlas.white, color);
}

void UiShapes::Circle(std::vector<QuadVertex>& out, const ShapeAtlas& atlas, glm::vec2 center, float radius,
                      const glm::vec4& color) {
    Quad(out, {center.x - radius, center.y - radius, 2.0f * radius, 2.0f * radius}, atlas.disc, color);
}

void UiShapes::RoundedRect(std::vector<QuadVertex>& out, const ShapeAtlas& atlas, const RectF& rect, float radius,
                           const glm::vec4& color) {
    // A 100x20 rectangle with radius 30 gets 10, which leaves the middle band with no height. A
    // negative radius becomes 0 and takes the plain rectangle path.
    const float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    if (r <= 0.0f) {
        Rect(out, atlas, rect, color);
        return;
    }
    // Each corner shows one quarter of the disc patch. The seven quads touch without overlapping,
    // so a translucent color is not blended twice.
    const RectF& d = atlas.disc;
    const float hu = d.width * 0.5f, hv = d.height * 0.5f;
    const float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    // The middle band spans the full width.
    Quad(out, {x0, y0 + r, rect.width, rect.height - 2.0f * r}, atlas.white, color);
    // Bottom and top bands: corner, straight part, corner.
    Quad(out, {x0, y0, r, r}, {d.x, d.y, hu, hv}, color);
    Quad(out, {x0 + r, y0, rect.width - 2.0f * r, r}, atlas.white, color);
    Quad(out, {x1 - r, y0, r, r}, {d.x + hu, d.y, hu, hv}, color);
    Quad(out, {x0, y1 - r, r, r}, {d.x, d.y + hv, hu, hv}, color);
    Quad(out, {x0 + r, y1 - r, rect.width - 2.0f * r, r}, atlas.white, color);
    Quad(out, {x1 - r, y1 - r, r, r}, {d.x + hu, d.y + hv, hu, hv}, color);
}

}  // namespace engine::render
