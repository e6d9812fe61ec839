/*
 * Builds the text of one shader stage by putting the dialect's header and a stage macro before the
 * body.
 */
#include "engine/render/ShaderSource.h"

namespace engine::render {

std::string ShaderSource::Complete(ShaderDialect dialect, ShaderStage stage, std::string_view body) {
    std::string text;
    text.reserve(body.size() + 160);
    if (dialect == ShaderDialect::Glsl330) {
        text += "#version 330 core\n#define VERDANT_GLSL_ES 0\n";
    } else {
        text += "#version 300 es\n";
        // ES gives fragment stages no default float precision and only mediump int, whereas vertex
        // ints are highp already, so just the fragment stage needs the second line.
        text += stage == ShaderStage::Fragment ? "precision highp float;\nprecision highp int;\n"
                                               : "precision highp float;\n";
        text += "precision highp sampler2D;\nprecision highp sampler2DShadow;\n#define VERDANT_GLSL_ES 1\n";
    }
    text += stage == ShaderStage::Vertex ? "#define VERDANT_VERTEX 1\n" : "#define VERDANT_FRAGMENT 1\n";
    text += "#line 1\n";
    text += body;
    if (!body.empty() && body.back() != '\n') text += '\n';
    return text;
}

}  // namespace engine::render
