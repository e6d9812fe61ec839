#pragma once

// What the GL device's files share: the GL entry points, the attribute
// locations of its vertex streams and the texture helpers.

#include "engine/platform/Gl.h"

#include "engine/render/PropertyId.h"
#include "engine/render/RenderTypes.h"

namespace engine::render::gl {

inline constexpr GLuint kPositionLocation = 0, kNormalLocation = 1, kUvLocation = 2, kColorLocation = 3,
                        kInstanceLocation = 4;

inline GLint InternalFormat(PixelFormat f) { return f == PixelFormat::R8 ? GL_R8 : GL_RGBA8; }
inline GLenum UploadFormat(PixelFormat f) { return f == PixelFormat::R8 ? GL_RED : GL_RGBA; }

// Sets the filter and wrap of the texture bound to the active unit.
inline void ApplySampler(FilterMode filter, WrapMode wrap) {
    const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

}  // namespace engine::render::gl
