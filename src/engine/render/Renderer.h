#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/CameraData.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

class Mesh;
class ParticleSystem;
class Shader;
class ShaderLibrary;

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.45f};  // the way the light travels
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    glm::vec4 ambient{0.4f, 0.4f, 0.45f, 1.0f};
    // How dark its shadows are (0: none, 1: no sunlight at all in them).
    float shadowStrength = 0.0f;
};

// The sun's shadow map: one square depth target fitted each frame around
// what the camera sees up to `distance`, read with soft-edged filtering.
// GPU devices only (the null device draws no meshes).
struct ShadowSettings {
    bool enabled = true;
    int size = 1024;
    float distance = 45.0f;
};

// One mesh to draw this frame. The mesh and material must stay alive until
// the frame is rendered.
struct MeshDraw {
    Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 localToWorld{1.0f};
    std::uint32_t layer = 0;  // 0..31, matched against the camera's culling mask
};

// Work of the current frame (since BeginFrame).
struct RenderStats {
    int drawCalls = 0;  // every draw the device issued, copies and quads included
    int opaqueDrawCalls = 0;
    int transparentDrawCalls = 0;
    int uiDrawCalls = 0;
    int meshesSubmitted = 0;  // this frame's draws and the kept ones
    int staticBatches = 0;
    int meshesVisible = 0;  // after layer and frustum culling, summed over cameras
    int uiQuads = 0;
    int particles = 0;
    int triangles = 0;
    int shaderBinds = 0;
    int textureBinds = 0;
    int copies = 0;
};

// Collects a frame's draws and issues them in passes: for each camera the
// opaque meshes (grouped by shader, material and mesh so that equal meshes go
// out as one instanced draw; front to back within a group), then the
// transparent meshes and particles back to front; then the UI in submission
// order, consecutive quads with the same texture and material in one draw.
// Built-in shaders: "Lit" and "Unlit" for meshes, "Quad" for UI and
// particles. Per-frame work allocates nothing once the lists have grown.
class Renderer {
public:
    [[nodiscard]] static Result<std::unique_ptr<Renderer>> Create(GraphicsDevice& device, ShaderLibrary& shaders);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    [[nodiscard]] GraphicsDevice& Device() { return *device_; }
    [[nodiscard]] GlobalShaderValues& Globals() { return globals_; }
    [[nodiscard]] const std::shared_ptr<Shader>& LitShader() const { return lit_; }
    [[nodiscard]] const std::shared_ptr<Shader>& UnlitShader() const { return unlit_; }
    [[nodiscard]] const std::shared_ptr<Shader>& QuadShader() const { return quad_; }
    // Alpha-blended, no depth: what UI quads use without a material of their own.
    [[nodiscard]] const std::shared_ptr<Material>& DefaultUiMaterial() const { return uiMaterial_; }
    // Alpha-blended soft dots, depth-tested but not written.
    [[nodiscard]] const std::shared_ptr<Material>& DefaultParticleMaterial() const { return particleMaterial_; }

    void SetLight(const DirectionalLight& light) { light_ = light; }
    void SetShadows(const ShadowSettings& settings);
    [[nodiscard]] const ShadowSettings& Shadows() const { return shadowSettings_; }
    // The depth target of the last shadow pass (none before one ran).
    [[nodiscard]] TextureId ShadowMap() const { return shadowMap_; }
    // World to shadow-map texture space of the last shadow pass.
    [[nodiscard]] const glm::mat4& ShadowMatrix() const { return shadowMatrix_; }
    [[nodiscard]] const DirectionalLight& Light() const { return light_; }
    void SetTime(float seconds) { time_ = seconds; }

    // Empties the lists and the counters (the kept draws stay).
    void BeginFrame();
    void Submit(const MeshDraw& draw);

    // Keeps an opaque draw until it is removed: drawn in every frame's camera
    // passes without being submitted again. Kept draws of one mesh, material
    // and layer that lie in one cell of space form a batch, culled as one
    // (one by one only where the batch's box crosses the view's edge) and
    // drawn with the equal draws next to it as one instanced draw, so a frame
    // costs what the batches cost, not what the kept draws do. The mesh and
    // material must outlive it. Null (nothing kept) without a shader.
    [[nodiscard]] StaticDrawId AddStatic(const MeshDraw& draw);
    // A stale or null id does nothing.
    void RemoveStatic(StaticDrawId id);
    [[nodiscard]] std::size_t StaticCount() const { return staticCount_; }
    // Room for `count` kept draws (and as many batches and cells): adding
    // and removing up to that many allocates nothing.
    void ReserveStatic(std::size_t count);
    [[nodiscard]] std::size_t StaticCapacity() const { return staticReserved_; }
    // Drawn with the system's particles as they are now; null material: the default.
    void SubmitParticles(const ParticleSystem& system, const Material* material = nullptr, std::uint32_t layer = 0);
    // Four vertices per quad, in screen pixels from the bottom-left; drawn in
    // submission order. Null material: the default UI material.
    void SubmitUi(std::span<const QuadVertex> vertices, TextureId texture, const Material* material = nullptr);

    // Draws the submitted meshes and particles as the camera sees them into the
    // target (none: the window), clearing as the camera says.
    void Render(const CameraData& camera, TextureId target = {});
    // Draws the submitted UI over the target.
    void RenderUi(TextureId target = {});

    [[nodiscard]] RenderStats Stats() const;

private:
    struct Item {
        Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        glm::vec3 center;
        float radius;
        std::uint32_t layer;
    };
    struct ParticleItem {
        const ParticleSystem* system;
        const Material* material;
        std::uint32_t layer;
    };
    enum class VisibleKind : std::uint8_t { Item, Particles, Batch, PartOfBatch };
    struct Visible {
        std::uint32_t shader;
        std::uint32_t material;
        std::uint32_t mesh;
        float depth;
        std::uint32_t index;  // item, particle system or batch
        VisibleKind kind;
        // PartOfBatch: the batch's visible draws in partial_.
        std::uint32_t first = 0, count = 0;
    };
    struct UiBatch {
        TextureId texture;
        const Material* material;
        std::uint32_t first;
        std::uint32_t count;
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Kept draws, batches and cells live in pools linked by index, so that
    // none of them owns a list that could grow.
    struct StaticDraw {
        glm::mat4 model;
        glm::vec4 sphere;  // centre and radius
        std::uint32_t generation = 1;
        std::uint32_t batch = kNone;  // kNone: a free slot
        std::uint32_t prev = kNone, next = kNone;
    };
    struct StaticBatch {
        Mesh* mesh = nullptr;
        const Material* material = nullptr;
        std::uint32_t layer = 0;
        std::uint32_t cell = kNone;
        std::uint32_t first = kNone;  // its draws
        std::uint32_t count = 0;
        std::uint32_t nextInCell = kNone;
        glm::vec3 boxMin{0.0f}, boxMax{0.0f};  // around the spheres; grows until the batch empties
    };
    struct StaticCell {
        int x = 0, y = 0, z = 0;
        std::uint32_t firstBatch = kNone;
        bool used = false;
    };
    explicit Renderer(GraphicsDevice& device) : device_(&device) {}
    [[nodiscard]] glm::ivec2 TargetSize(TextureId target) const;
    void DrawSorted(std::span<const Visible> list, int& counter);
    void CullBatches(const glm::vec4 planes[6], const CameraData& camera, const glm::vec3& forward);
    void AppendInstances(const Visible& v);
    std::uint32_t CellOf(const glm::ivec3& cell);
    std::uint32_t BatchOf(std::uint32_t cell, const MeshDraw& draw);
    void DrawParticles(const ParticleItem& item);
    // Draws the casters into the shadow map for this camera; false when
    // there are no shadows this frame.
    bool RenderShadows(const PassConstants& camera, glm::mat4& shadowMatrix);

    GraphicsDevice* device_;
    GlobalShaderValues globals_;
    std::shared_ptr<Shader> lit_, unlit_, quad_;
    std::shared_ptr<Material> uiMaterial_, particleMaterial_;
    std::shared_ptr<Material> casterMaterial_;
    ShadowSettings shadowSettings_;
    TextureId shadowMap_{};
    int shadowMapSize_ = 0;
    glm::mat4 shadowMatrix_{1.0f};
    std::vector<std::uint32_t> casters_;
    TextureId particleTexture_{};
    DirectionalLight light_;
    float time_ = 0.0f;

    std::vector<Item> items_;
    std::vector<ParticleItem> particleItems_;
    std::vector<Visible> opaque_, transparent_;
    std::vector<glm::mat4> instances_;
    std::vector<StaticDraw> draws_;
    std::vector<std::uint32_t> freeDraws_;
    std::vector<StaticBatch> batches_;
    std::vector<StaticCell> cells_;  // open addressing; a power of two long
    std::size_t cellCount_ = 0;
    std::size_t staticCount_ = 0;
    std::size_t staticReserved_ = 0;
    std::vector<glm::mat4> partial_;  // this camera's visible draws of batches that cross the view's edge
    std::vector<QuadVertex> uiVertices_;
    std::vector<UiBatch> uiBatches_;
    std::vector<QuadVertex> particleVertices_;
    CameraData camera_;  // the one being rendered

    int opaqueDraws_ = 0, transparentDraws_ = 0, uiDraws_ = 0, meshesVisible_ = 0, particleCount_ = 0;
};

}  // namespace engine::render
