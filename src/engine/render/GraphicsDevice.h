#pragma once

#include <optional>
#include <span>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Image.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ShaderSource.h"

namespace engine::render {

class GlobalShaderValues;
class Material;

// An axis-aligned quad drawn into a render target: rect in target pixels
// (origin bottom-left), the part of the source texture in texture coordinates,
// and a tint the texel is multiplied by.
struct Quad {
    RectF rect;
    RectF uv{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 color{1.0f};
};

// How a run of quads is drawn. Without a material the texel times the tint is
// written; with one, its shader runs with the texture as "_MainTex" (the null
// device runs the shader's CPU fragment). The blend here always applies.
struct QuadBatch {
    TextureId texture{};
    BlendMode blend = BlendMode::Opaque;
    const Material* material = nullptr;
    const GlobalShaderValues* globals = nullptr;
};

// A corner of a free quad (UI, particles): four per quad, in the order
// bottom-left, bottom-right, top-right, top-left.
struct QuadVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Values shaders read under fixed names for the whole pass:
// u_View, u_Projection, u_ViewProjection, u_CameraPosition, u_LightDirection
// (towards the light), u_LightColor, u_AmbientColor, u_Time, u_TargetSize,
// u_ShadowMatrix (world to shadow-map texture space and depth, 0..1) and
// u_ShadowParams (x: shadow strength, 0 when there is no shadow map; y: one
// shadow-map texel in texture units).
struct PassConstants {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 lightDirection{0.0f, 1.0f, 0.0f};
    glm::vec4 lightColor{1.0f};
    glm::vec4 ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    float time = 0.0f;
    glm::mat4 shadowMatrix{1.0f};
    glm::vec4 shadowParams{0.0f};
};

struct PassDesc {
    TextureId target{};  // none: the window's surface
    bool clearColor = false;
    glm::vec4 color{0.0f};
    bool clearDepth = false;
    // In target pixels; an empty rect means the whole target.
    RectF viewport{};
    // Pushes depth away by the surfaces' slope (for shadow maps).
    bool depthBias = false;
    PassConstants constants;
};

// One mesh drawn once per instance transform, with the material's shader and
// render state. Vertex inputs: 0 position, 1 normal, 2 uv, 3 colour, 4..7 the
// instance's model matrix.
struct MeshDrawCommand {
    MeshId mesh{};
    const Material* material = nullptr;
    const GlobalShaderValues* globals = nullptr;
    std::span<const glm::mat4> instances;
};

// Free quads (four QuadVertex each) with the material's shader and state; the
// texture, when given, is bound as "_MainTex" instead of the material's own.
// Vertex inputs: 0 position, 2 uv, 3 colour.
struct VertexDrawCommand {
    std::span<const QuadVertex> vertices;
    TextureId texture{};
    const Material* material = nullptr;
    const GlobalShaderValues* globals = nullptr;
};

// The GPU, or its stand-in. Handles stay valid until destroyed; a stale handle
// is ignored (or reads as nothing). Render-target operations (Clear, Copy,
// DrawQuads, ReadPixels) stand alone and must not be called inside a pass.
// Main thread only.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    [[nodiscard]] virtual bool IsNull() const = 0;
    [[nodiscard]] virtual ShaderDialect Dialect() const = 0;
    [[nodiscard]] virtual std::string Description() const = 0;
    // The window surface's size in pixels.
    [[nodiscard]] virtual glm::ivec2 ScreenSize() const = 0;

    // Pixels are tightly packed rows from the bottom; empty means zeros.
    [[nodiscard]] virtual TextureId CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels) = 0;
    [[nodiscard]] virtual TextureId CreateRenderTarget(const RenderTargetDesc& desc) = 0;
    [[nodiscard]] virtual bool UpdateTexture(TextureId texture, std::span<const std::uint8_t> pixels) = 0;
    virtual void SetSampler(TextureId texture, FilterMode filter, WrapMode wrap) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    [[nodiscard]] virtual std::optional<TextureDesc> Describe(TextureId texture) const = 0;
    [[nodiscard]] virtual bool IsRenderTarget(TextureId texture) const = 0;

    [[nodiscard]] virtual Result<ShaderId> CreateShader(const ShaderSource& source) = 0;
    virtual void DestroyShader(ShaderId shader) = 0;

    [[nodiscard]] virtual MeshId CreateMesh(const MeshData& data, bool dynamic) = 0;
    // Rewrites the given streams; vertex and index counts must not change.
    virtual void UpdateMesh(MeshId mesh, const MeshData& data, std::uint32_t attributes) = 0;
    virtual void DestroyMesh(MeshId mesh) = 0;

    // Fills the target (and its depth buffer) with the colour.
    virtual void Clear(TextureId target, const glm::vec4& color) = 0;
    // Draws the source over the whole target (scaled when the sizes differ),
    // through the material's shader when one is given.
    virtual void Copy(TextureId source, TextureId target, const Material* material = nullptr,
                      const GlobalShaderValues* globals = nullptr) = 0;
    // Copies the pixels of `rect` from one render target into the same place
    // of another of the same size and format, exactly; the rest of the target
    // keeps its pixels. The rect is clipped to the targets.
    virtual void CopyRegion(TextureId source, TextureId target, const RectI& rect) = 0;
    virtual void DrawQuads(TextureId target, const QuadBatch& batch, std::span<const Quad> quads) = 0;
    // Rows from the bottom, in the target's format; false when there is nothing
    // to read (a stale handle, or the null device's window surface).
    [[nodiscard]] virtual bool ReadPixels(TextureId target, Image& out) = 0;

    virtual void BeginPass(const PassDesc& pass) = 0;
    virtual void DrawMesh(const MeshDrawCommand& command) = 0;
    virtual void DrawVertices(const VertexDrawCommand& command) = 0;
    virtual void EndPass() = 0;

    // The frame's last drawing step: what passes drew into the screen reaches
    // the window's surface (a multisampled screen is resolved here). Reading
    // the screen back does it too.
    virtual void ResolveScreen() = 0;
    // Waits until the GPU has finished everything issued (for measurements).
    virtual void Finish() = 0;
    // Logs and counts GPU errors raised since the last call.
    virtual int CheckErrors(const char* where) = 0;

    [[nodiscard]] const DeviceStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

protected:
    DeviceStats stats_;
};

}  // namespace engine::render
