#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Result.h"

namespace engine::render {

enum class PixelFormat : std::uint8_t { R8, RGBA8 };
enum class FilterMode : std::uint8_t { Point, Bilinear };
enum class WrapMode : std::uint8_t { Clamp, Repeat };

// How a draw combines with the target. Alpha: rgb = src * a + dst * (1 - a),
// alpha = a + dst.a * (1 - a). Additive: rgb = src * a + dst, alpha = a + dst.a.
// Max: per channel max(src, dst).
enum class BlendMode : std::uint8_t { Opaque, Alpha, Additive, Max };

// Which faces are dropped. Front faces are the ones whose vertices run
// clockwise seen from outside (see MeshData).
enum class CullMode : std::uint8_t { Back, Front, None };

[[nodiscard]] constexpr int BytesPerPixel(PixelFormat format) { return format == PixelFormat::R8 ? 1 : 4; }

struct TextureTag {};
struct MeshTag {};
struct ShaderTag {};

// Device resources are addressed by generation-checked handles (Handle).
// A texture or a render target (a render target is a texture that can be drawn
// into). An invalid TextureId used as a target means the window's surface.
using TextureId = Handle<TextureTag>;
using MeshId = Handle<MeshTag>;
using ShaderId = Handle<ShaderTag>;
// A mesh draw the renderer keeps from frame to frame (Renderer::AddStatic).
struct StaticDrawTag {};
using StaticDrawId = Handle<StaticDrawTag>;

struct TextureDesc {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
};

struct RenderTargetDesc {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    bool depth = false;  // a depth buffer, for 3D passes into the target
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    // Depth only, sampled with comparison (a shadow map: "sampler2DShadow",
    // bilinear filtering compares four texels). No colour: nothing to read back.
    bool depthOnly = false;
};

// A rectangle with its origin at the bottom-left: in target pixels (texel
// (i, j) spans [i, i + 1] x [j, j + 1], row 0 at the bottom) or in texture
// coordinates (v = 0 at the bottom row).
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

// Whole pixels of a target, origin bottom-left.
struct RectI {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const RectI&, const RectI&) = default;
};

// Which GLSL flavour shader files are compiled as.
enum class ShaderDialect : std::uint8_t { Glsl330, GlslEs300 };

// Work done by the device since the last reset (one frame, for the renderer).
struct DeviceStats {
    int drawCalls = 0;
    int triangles = 0;
    int shaderBinds = 0;
    int textureBinds = 0;
    int targetBinds = 0;
    int copies = 0;
};

// The engine's one result type, also reached as render::Result.
using ::engine::Result;

}  // namespace engine::render
