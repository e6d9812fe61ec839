#pragma once

#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/core/HandleMap.h"
#include "engine/render/Image.h"

namespace engine::render {

// A device without a GPU, for --headless. Textures and render targets are CPU
// images, and Clear, Copy and DrawQuads write the same texels the GL device
// writes on Mesa, by these rules:
// - Coverage: quad edges snap to 1/256 pixel (the rasteriser's subpixel grid);
//   texel (i, j) is covered when its centre (i + 0.5, j + 0.5) satisfies
//   left <= x < right and bottom <= y < top. A centre on the left or bottom
//   edge is in, on the right or top edge out.
// - The texture coordinate is interpolated linearly to the texel centre.
//   Point sampling takes texel floor(u * width) (clamped, or wrapped for
//   Repeat); bilinear weighs the four texels around u * width - 0.5. Sample
//   points exactly on a texel border may go either way on a GPU, so exact
//   agreement needs point sampling away from borders (a 1:1 copy is fine).
// - The colour written is the texel times the tint (or the CPU fragment of a
//   material's shader), clamped and rounded to 8 bits, then blended in 8 bits
//   as llvmpipe does: x * y / 255 rounded to nearest per product on RGBA
//   targets; on R8 targets alpha blending is d + (s - d) * a' / 256 with a'
//   = a + a / 128 (rounded). An R8 target keeps the red channel.
// Meshes and free quads are counted, not drawn; free quads into a render
// target are drawn when they are axis-aligned rectangles.
class NullDevice final : public GraphicsDevice {
public:
    explicit NullDevice(glm::ivec2 screenSize = {540, 960}) : screenSize_(screenSize) {}

    void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

    [[nodiscard]] bool IsNull() const override { return true; }
    [[nodiscard]] ShaderDialect Dialect() const override { return ShaderDialect::Glsl330; }
    [[nodiscard]] std::string Description() const override { return "null device (no GPU)"; }
    [[nodiscard]] glm::ivec2 ScreenSize() const override { return screenSize_; }

    [[nodiscard]] TextureId CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels) override;
    [[nodiscard]] TextureId CreateRenderTarget(const RenderTargetDesc& desc) override;
    [[nodiscard]] bool UpdateTexture(TextureId texture, std::span<const std::uint8_t> pixels) override;
    void SetSampler(TextureId texture, FilterMode filter, WrapMode wrap) override;
    void DestroyTexture(TextureId texture) override;
    [[nodiscard]] std::optional<TextureDesc> Describe(TextureId texture) const override;
    [[nodiscard]] bool IsRenderTarget(TextureId texture) const override;

    [[nodiscard]] Result<ShaderId> CreateShader(const ShaderSource& source) override;
    void DestroyShader(ShaderId shader) override;

    [[nodiscard]] MeshId CreateMesh(const MeshData& data, bool dynamic) override;
    void UpdateMesh(MeshId mesh, const MeshData& data, std::uint32_t attributes) override;
    void DestroyMesh(MeshId mesh) override;

    void Clear(TextureId target, const glm::vec4& color) override;
    void Copy(TextureId source, TextureId target, const Material* material = nullptr,
              const GlobalShaderValues* globals = nullptr) override;
    void CopyRegion(TextureId source, TextureId target, const RectI& rect) override;
    void DrawQuads(TextureId target, const QuadBatch& batch, std::span<const Quad> quads) override;
    [[nodiscard]] bool ReadPixels(TextureId target, Image& out) override;

    void BeginPass(const PassDesc& pass) override;
    void DrawMesh(const MeshDrawCommand& command) override;
    void DrawVertices(const VertexDrawCommand& command) override;
    void EndPass() override;

    void ResolveScreen() override {}
    void Finish() override {}
    int CheckErrors(const char*) override { return 0; }

    // When set, every mesh draw's instance matrices are added to `sink` (for
    // tests that check where meshes are drawn); null: none kept.
    void RecordInstances(std::vector<glm::mat4>* sink) { instanceSink_ = sink; }

    // The CPU image behind a texture or render target; null for a stale handle.
    [[nodiscard]] const Image* Pixels(TextureId texture) const;

    struct Texture {
        Image image;
        TextureDesc desc;
        bool renderTarget = false;
    };
    [[nodiscard]] const Texture* Find(TextureId texture) const;

private:
    struct MeshInfo {
        std::size_t vertices = 0;
        std::size_t indices = 0;
    };

    Texture* TargetFor(TextureId id);
    void Rasterize(Texture& target, const QuadBatch& batch, const Quad& quad, const Texture* source);

    glm::ivec2 screenSize_;
    HandleMap<TextureId, Texture> textures_;
    HandleMap<ShaderId, std::string> shaders_;
    HandleMap<MeshId, MeshInfo> meshes_;
    TextureId passTarget_{};
    bool inPass_ = false;
    Texture snapshot_;  // a source read while it is also the target
    std::vector<ShaderId> warnedShaders_;
    std::vector<glm::mat4>* instanceSink_ = nullptr;
};

}  // namespace engine::render
