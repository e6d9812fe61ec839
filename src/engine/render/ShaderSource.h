#pragma once

#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace engine::render {

enum class ShaderStage : std::uint8_t { Vertex, Fragment };

// The two stages of a program as written in the files: the common subset of
// GLSL 330 and GLSL ES 300, without a #version line. The paths only name the
// files in messages.
struct ShaderSource {
    std::string name;
    std::string vertexPath;
    std::string fragmentPath;
    std::string vertex;
    std::string fragment;

    // The text handed to the compiler: the version line of the dialect (and the
    // default precision on ES), then the body, numbered from line 1 as in its file.
    [[nodiscard]] static std::string Complete(ShaderDialect dialect, ShaderStage stage, std::string_view body);
};

}  // namespace engine::render
