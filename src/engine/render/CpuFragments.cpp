#include "engine/render/CpuFragments.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::render {
namespace {

glm::vec4 IndentStamp(const CpuFragmentInput& in) {
    const PropertyId mainTex = PropertyId::MainTex();
    static const PropertyId surfaceTex = PropertyId::Of("_SurfaceTex");
    static const PropertyId sourceTexCoords = PropertyId::Of("_SourceTexCoords");
    const glm::vec2 size = in.inputs->TextureSize(mainTex);
    const glm::vec2 offset = (in.uv - glm::vec2(0.5f)) * size;
    const float radius = 0.5f * std::min(size.x, size.y);
    const float cover = std::clamp(radius - glm::length(offset) + 0.5f, 0.0f, 1.0f);
    const glm::vec4 c = in.inputs->Vector(sourceTexCoords);
    const float before = in.inputs->Sample(surfaceTex, {c.x + in.uv.x * c.z, c.y + in.uv.y * c.w}).r;
    return {std::max(before, cover), 0.0f, 0.0f, 1.0f};
}

}  // namespace

const Shader::CpuFragment* BuiltinCpuFragment(std::string_view shaderName) {
    static const Shader::CpuFragment indentStamp = IndentStamp;
    if (shaderName == "IndentStamp") return &indentStamp;
    return nullptr;
}

}  // namespace engine::render
