#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/core/HandleMap.h"
#include "engine/render/PropertyId.h"

namespace engine::render {

class Window;

// The GPU through OpenGL 3.3 core or OpenGL ES 3.0, using only what both
// have. Needs the window's context current on the calling thread; the window
// must outlive the device, and the device every resource made with it.
//
// Uniforms: u_* names are pass constants (see PassConstants); every other
// active uniform is a property read from the material, then from the global
// table, else zero (a sampler reads white). Samplers take texture units in
// declaration order.
class GLDevice final : public GraphicsDevice {
public:
    [[nodiscard]] static Result<std::unique_ptr<GLDevice>> Create(Window& window);
    ~GLDevice() override;
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    [[nodiscard]] bool IsNull() const override { return false; }
    [[nodiscard]] ShaderDialect Dialect() const override { return dialect_; }
    [[nodiscard]] std::string Description() const override { return description_; }
    [[nodiscard]] glm::ivec2 ScreenSize() const override;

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

    void ResolveScreen() override;
    void Finish() override;
    int CheckErrors(const char* where) override;

    // Samples per pixel the screen's 3D views are drawn with (0: none).
    [[nodiscard]] int ScreenSamples() const { return screenSamples_; }
    // Whether the screen is drawn into the multisampled surface now.
    [[nodiscard]] bool ScreenIsMultisampled() const { return multisampled_.framebuffer != 0; }

private:
    static constexpr int kMaxTextureUnits = 16;

    struct GLTexture {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        unsigned depth = 0;
        TextureDesc desc;
        bool renderTarget = false;
        bool depthOnly = false;
    };
    struct GLMesh {
        unsigned vao = 0;
        std::array<unsigned, 5> buffers{};  // positions, normals, uvs, colours, indices
        std::size_t vertices = 0;
        std::size_t indices = 0;
    };
    struct Uniform {
        int location = -1;
        unsigned type = 0;
        int size = 1;
        PropertyId id;
        int unit = -1;
        bool shadow = false;  // a sampler2DShadow
    };
    struct Builtins {
        int view = -1, projection = -1, viewProjection = -1, cameraPosition = -1, lightDirection = -1, lightColor = -1,
            ambientColor = -1, time = -1, targetSize = -1, shadowMatrix = -1, shadowParams = -1;
    };
    struct GLProgram {
        unsigned program = 0;
        std::string name;
        std::vector<Uniform> uniforms;
        Builtins builtins;
        int mainTexUnit = -1;
        int unitCount = 0;
        std::array<TextureId, kMaxTextureUnits> textures{};
        std::array<bool, kMaxTextureUnits> shadowUnits{};
        // What the uniforms were last loaded from, so unchanged draws skip it.
        std::uint32_t materialId = 0;
        std::uint32_t materialVersion = 0;
        const GlobalShaderValues* globals = nullptr;
        std::uint64_t globalsVersion = 0;
        std::uint64_t passSerial = 0;
    };
    // The screen's multisampled stand-in, resolved into the window at the
    // end of each frame. It is made at the first pass into the screen that
    // clears depth (a 3D view): frames of flat UI alone, like a loading
    // screen, go straight into the window and cost no multisampled surface.
    // The window's own surface has one sample, which is far cheaper for a
    // software rasteriser than a multisampled window (its swap resolves
    // through a shader of its own).
    struct Multisampled {
        unsigned framebuffer = 0;
        unsigned color = 0;
        unsigned depth = 0;
        glm::ivec2 size{0};
    };
    struct RenderState {
        BlendMode blend = BlendMode::Opaque;
        bool depthTest = false;
        bool depthWrite = false;
        CullMode cull = CullMode::None;
    };

    explicit GLDevice(Window& window);
    Result<void> Init();
    // Builds the program of copies and quads without a material.
    Result<void> CreatePlainProgram();

    void UseProgram(unsigned program);
    void BindVao(unsigned vao);
    void BindFramebuffer(unsigned framebuffer);
    void SetViewport(int x, int y, int w, int h);
    void ApplyState(const RenderState& state);
    void BindTexture(int unit, unsigned texture);
    // False (and nothing bound) for a destroyed target.
    bool BindTarget(TextureId target, glm::ivec2& size);

    // Makes (or remakes at the screen's size) the multisampled surface; false,
    // logged, when the GL cannot: the screen is then drawn without.
    bool EnsureMultisampled();
    void DestroyMultisampled();

    bool BeginInternalPass(TextureId target);
    TextureId CreateDepthTarget(const RenderTargetDesc& desc);
    GLProgram* ProgramFor(const Material* material);
    void ApplyUniforms(GLProgram& program, const Material* material, const GlobalShaderValues* globals,
                       TextureId mainTex);
    // Streams the vertices and returns their byte offset in the stream buffer.
    std::size_t StreamVertices(std::span<const QuadVertex> vertices);
    std::size_t StreamInstances(std::span<const glm::mat4> instances);
    void EnsureQuadIndices(std::size_t quads);
    void DrawStream(std::span<const QuadVertex> vertices, GLProgram& program, const Material* material,
                    const GlobalShaderValues* globals, TextureId mainTex, const RenderState& state);

    Window* window_;
    ShaderDialect dialect_ = ShaderDialect::Glsl330;
    std::string description_;
    HandleMap<TextureId, GLTexture> textures_;
    HandleMap<MeshId, GLMesh> meshes_;
    HandleMap<ShaderId, GLProgram> programs_;
    GLProgram plainProgram_;
    unsigned whiteTexture_ = 0;
    // What a shadow sampler reads without a shadow map: lit everywhere.
    unsigned farDepthTexture_ = 0;

    int screenSamples_ = 0;
    Multisampled multisampled_;
    bool multisampledDrawn_ = false;  // since the last resolve

    unsigned streamVao_ = 0;
    unsigned streamBuffer_ = 0;
    std::size_t streamCapacity_ = 0;  // bytes
    std::size_t streamOffset_ = 0;
    unsigned quadIndexBuffer_ = 0;
    std::size_t quadIndexCapacity_ = 0;  // quads
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;  // bytes
    std::size_t instanceOffset_ = 0;

    bool inPass_ = false;
    bool passDropped_ = false;  // the pass's target was destroyed
    bool passBias_ = false;
    PassConstants pass_;
    glm::ivec2 passSize_{0};
    std::uint64_t passSerial_ = 0;

    unsigned boundProgram_ = 0;
    unsigned boundVao_ = 0;
    unsigned boundFramebuffer_ = 0;
    std::array<int, 4> viewport_{-1, -1, -1, -1};
    RenderState state_;
    bool stateKnown_ = false;
    std::array<unsigned, kMaxTextureUnits> boundTextures_{};
    int activeUnit_ = -1;

    std::vector<QuadVertex> scratchVertices_;
    std::vector<float> scratchFloats_;
    std::vector<std::uint8_t> scratchBytes_;
};

}  // namespace engine::render
