/*
 * Draws on the CPU the round stamp of the IndentStamp shader, either one fragment at a time or
 * over a whole quad. Both forms compute a disc with a soft rim, read the surface value already
 * there and keep the larger of the two, so stamping does not lower a stored value. The lookups at
 * the end hand out either form by shader name.
 */
#include "engine/render/CpuFragments.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/Image.h"

namespace engine::render {
namespace {

glm::vec4 IndentStamp(const CpuFragmentInput& in) {
    const PropertyId mainTex = PropertyId::MainTex();
    static const PropertyId surfaceTex = PropertyId::Of("_SurfaceTex");
    static const PropertyId sourceTexCoords = PropertyId::Of("_SourceTexCoords");
    const glm::vec2 size = in.inputs->TextureSize(mainTex);
    const glm::vec2 offset = (in.uv - glm::vec2(0.5f)) * size;
    const float radius = 0.5f * std::min(size.x, size.y);
    // Coverage falls from 1 to 0 over one pixel round the radius: for a 16 x 16 stamp it is 1 at
    // distance 7.5, 0.5 at 8 and 0 at 8.5.
    const float cover = std::clamp(radius - glm::length(offset) + 0.5f, 0.0f, 1.0f);
    const glm::vec4 c = in.inputs->Vector(sourceTexCoords);
    // The vector holds an offset in x, y and a size in z, w, mapping the quad's 0..1 onto its part
    // of the surface.
    const float before = in.inputs->Sample(surfaceTex, {c.x + in.uv.x * c.z, c.y + in.uv.y * c.w}).r;
    return {std::max(before, cover), 0.0f, 0.0f, 1.0f};
}

// IndentStamp over a whole quad: the same disc and max, with the surface
// read straight from its texels at each fragment's texel centre (where the
// filtered read of the fragment twin lands) and the result rounded once.
void IndentStampQuad(const CpuQuadSpan& q) {
    static const PropertyId mainTex = PropertyId::Of("_MainTex");
    static const PropertyId surfaceTex = PropertyId::Of("_SurfaceTex");
    static const PropertyId sourceTexCoords = PropertyId::Of("_SourceTexCoords");
    const glm::vec2 size = q.inputs->TextureSize(mainTex);
    const float radius = 0.5f * std::min(size.x, size.y);
    const glm::vec4 c = q.inputs->Vector(sourceTexCoords);
    const Image* surface = q.inputs->TextureImage(surfaceTex);
    const int sw = surface != nullptr ? surface->Width() : 0, sh = surface != nullptr ? surface->Height() : 0;
    const bool oneChannel = q.target->Format() == PixelFormat::R8;
    const float du = q.uv.width / q.rect.width, dv = q.uv.height / q.rect.height;
    for (int j = q.y0; j < q.y1; ++j) {
        // Samples at the pixel's centre: with the rect at y 10, height 4 and uv 0..1, row 10 gives
        // v = 0.125.
        const float v = q.uv.y + (static_cast<float>(j) + 0.5f - q.rect.y) * dv;
        const float oy = (v - 0.5f) * size.y;
        const int sy =
            std::clamp(static_cast<int>(std::floor((c.y + v * c.w) * static_cast<float>(sh))), 0, std::max(0, sh - 1));
        std::uint8_t* row = q.target->Texel(q.x0, j);
        // Any format other than R8 is written as four bytes per texel.
        const int step = oneChannel ? 1 : 4;
        for (int i = q.x0; i < q.x1; ++i, row += step) {
            const float u = q.uv.x + (static_cast<float>(i) + 0.5f - q.rect.x) * du;
            const float ox = (u - 0.5f) * size.x;
            const float cover = std::clamp(radius - std::sqrt(ox * ox + oy * oy) + 0.5f, 0.0f, 1.0f);
            // With no surface bound the maximum is always 255, so the quad is filled completely.
            std::uint8_t before = 255;
            if (surface != nullptr) {
                const int sx =
                    std::clamp(static_cast<int>(std::floor((c.x + u * c.z) * static_cast<float>(sw))), 0, sw - 1);
                before = surface->Texel(sx, sy)[0];
            }
            const std::uint8_t value = std::max(before, static_cast<std::uint8_t>(cover * 255.0f + 0.5f));
            row[0] = value;
            if (!oneChannel) {
                row[1] = 0;
                row[2] = 0;
                row[3] = 255;
            }
        }
    }
}

}  // namespace

Shader::CpuQuadFill BuiltinCpuQuadFill(std::string_view shaderName) {
    if (shaderName == "IndentStamp") return &IndentStampQuad;
    return nullptr;
}

const Shader::CpuFragment* BuiltinCpuFragment(std::string_view shaderName) {
    // Static, so the pointer handed out stays valid after the call.
    static const Shader::CpuFragment indentStamp = IndentStamp;
    if (shaderName == "IndentStamp") return &indentStamp;
    return nullptr;
}

}  // namespace engine::render
