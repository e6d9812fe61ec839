#pragma once

#include <string_view>

#include "engine/render/Shader.h"

namespace engine::render {

// The C++ twins of shader files that draw into render targets, so the null
// device writes what the GPU writes (within one grey level). Each twin
// follows its GLSL file line for line; change both together.
//   "IndentStamp": a disc inscribed in the stamp quad, max-combined with
//   "_SurfaceTex" at "_SourceTexCoords".
// Null when the shader has no twin.
[[nodiscard]] const Shader::CpuFragment* BuiltinCpuFragment(std::string_view shaderName);
// The whole-quad form of the same twin, where one exists ("IndentStamp",
// drawn every physics step); null otherwise.
[[nodiscard]] Shader::CpuQuadFill BuiltinCpuQuadFill(std::string_view shaderName);

}  // namespace engine::render
