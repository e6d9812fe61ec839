// Sections, in order:
//   helpers       frustum planes and culling, the particles' soft dot
//   set-up        Create, shadows settings, the shadow pass
//   submission    BeginFrame, Submit, SubmitParticles, SubmitUi
//   drawing       Render (per camera), sorted lists, particles, the UI
//   stats

#include "engine/render/Renderer.h"

#include <algorithm>
#include "engine/core/Assert.h"
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderLibrary.h"

namespace engine::render {
namespace {

// Frustum planes (a, b, c, d with inside >= 0) from a view-projection matrix.
void ExtractPlanes(const glm::mat4& m, glm::vec4 planes[6]) {
    // glm stores matrices by column, so each row is gathered across the four columns. A point is
    // inside clip space when -w <= x <= w, and the same for y and z, so row 3 plus or minus row 0,
    // 1 or 2 gives a value that is >= 0 on the inner side.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    // Dividing by the normal's length turns the plane value into a distance in world units, which
    // the culling tests compare directly with radii and box sizes.
    for (int i = 0; i < 6; ++i) planes[i] /= glm::length(glm::vec3(planes[i]));
}

// Side of a kept draws' cell: big enough that a level's points make tens of
// batches, not thousands; small enough that most of a batch is in view or none.
constexpr float kStaticCell = 16.0f;

// Rejects a sphere only when it lies wholly behind one plane: with r = 2, a distance of -3 fails
// and -1 passes. A sphere near a frustum corner can pass without being in view, which costs a draw
// but loses nothing visible.
bool SphereVisible(const glm::vec4 planes[6], const glm::vec3& c, float r) {
    for (int i = 0; i < 6; ++i) {
        if (glm::dot(glm::vec3(planes[i]), c) + planes[i].w < -r) return false;
    }
    return true;
}

// A white dot that fades towards its rim: the default particle.
std::vector<std::uint8_t> SoftDot(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres and maps them to -1..1. For size 32, x = 16 gives 0.03125,
            // so the pixel at (16, 16) has alpha 244, while the corner pixels lie beyond distance
            // 1 and clamp to 0.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * size + x) * 4)];
            // The colour stays white even where alpha is 0, so bilinear filtering does not blend
            // dark texels into the rim.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return pixels;
}

}  // namespace

Result<std::unique_ptr<Renderer>> Renderer::Create(GraphicsDevice& device, ShaderLibrary& shaders) {
    using R = Result<std::unique_ptr<Renderer>>;
    // Held by unique_ptr from the start, so each early return below also destroys the half-built
    // renderer. The shaders come before the particle texture, so a failed load leaves no texture
    // behind.
    std::unique_ptr<Renderer> r(new Renderer(device));
    auto lit = shaders.Load("Lit", "Mesh.vert", "Lit.frag");
    if (!lit) return R::Fail(lit.Error());
    auto unlit = shaders.Load("Unlit", "Mesh.vert", "Unlit.frag");
    if (!unlit) return R::Fail(unlit.Error());
    auto quad = shaders.Load("Quad");
    if (!quad) return R::Fail(quad.Error());
    auto caster = shaders.Load("ShadowCaster", "Mesh.vert", "ShadowCaster.frag");
    if (!caster) return R::Fail(caster.Error());
    r->casterMaterial_ = std::make_shared<Material>(caster.Value(), "ShadowCaster");
    // Both faces: open shapes (planes, thin parts) cast too; the depth bias
    // keeps surfaces from shadowing themselves.
    r->casterMaterial_->SetCull(CullMode::None);
    r->lit_ = lit.Value();
    r->unlit_ = unlit.Value();
    r->quad_ = quad.Value();
    // The null device's twin of Quad.frag.
    r->quad_->SetCpuFragment(
        [](const CpuFragmentInput& in) { return in.inputs->Sample(PropertyId::MainTex(), in.uv) * in.color; });

    r->uiMaterial_ = std::make_shared<Material>(r->quad_, "UI");
    r->uiMaterial_->SetBlend(BlendMode::Alpha);
    // UI quads overlap purely by submission order, so depth plays no part in either direction.
    r->uiMaterial_->SetDepthTest(false);
    r->uiMaterial_->SetDepthWrite(false);
    r->uiMaterial_->SetCull(CullMode::None);

    const std::vector<std::uint8_t> dot = SoftDot(32);
    r->particleTexture_ =
        device.CreateTexture({32, 32, PixelFormat::RGBA8, FilterMode::Bilinear, WrapMode::Clamp}, dot);
    r->particleMaterial_ = std::make_shared<Material>(r->quad_, "Particle");
    r->particleMaterial_->SetBlend(BlendMode::Alpha);
    // A dot that wrote depth would hide what is drawn behind its transparent rim later; the depth
    // test stays on so that solid meshes still cover particles.
    r->particleMaterial_->SetDepthWrite(false);
    r->particleMaterial_->SetCull(CullMode::None);
    r->particleMaterial_->SetTexture(PropertyId::MainTex(), r->particleTexture_);
    return R::Ok(std::move(r));
}

// Uses the device, which therefore has to outlive the renderer. The shadow map's id is still the
// default one if no shadow pass ever made a target.
Renderer::~Renderer() {
    device_->DestroyTexture(particleTexture_);
    device_->DestroyTexture(shadowMap_);
}

void Renderer::SetShadows(const ShadowSettings& settings) {
    shadowSettings_ = settings;
    // The lower bound keeps the texel size (1 / size) finite and the snapping in RenderShadows
    // meaningful. The target itself is not touched here; the next shadow pass sees the new size
    // and rebuilds it.
    shadowSettings_.size = std::clamp(settings.size, 16, 8192);
}

// Runs its own device pass, so it has to finish before Render opens the camera's pass. On false,
// shadowMatrix is left unwritten and must not be read. Casters are not tested against the camera's
// frustum, because something out of view can still throw a shadow into it.
bool Renderer::RenderShadows(const PassConstants& camera, glm::mat4& shadowMatrix) {
    if (!shadowSettings_.enabled || light_.shadowStrength <= 0.0f || device_->IsNull()) return false;
    const float lightLength = glm::length(light_.direction);
    // A zero direction cannot be normalised; such a light simply casts no shadows.
    if (lightLength <= 0.0f) return false;
    const glm::vec3 dir = light_.direction / lightLength;

    casters_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Material* m = items_[i].material;
        if (!m->IsTransparent() && m->CastsShadows()) casters_.push_back(static_cast<std::uint32_t>(i));
    }
    const auto castingBatch = [](const StaticBatch& b) {
        // The count is tested first because an emptied batch stays in the pool with its old mesh
        // and material pointers, whose objects may be gone by then.
        return b.count != 0 && !b.material->IsTransparent() && b.material->CastsShadows();
    };
    if (casters_.empty() && std::none_of(batches_.begin(), batches_.end(), castingBatch)) return false;

    const int size = shadowSettings_.size;
    // The target is kept from frame to frame and rebuilt only on a size change, or when the last
    // attempt to create it failed.
    if (!shadowMap_.IsValid() || shadowMapSize_ != size) {
        device_->DestroyTexture(shadowMap_);
        RenderTargetDesc desc;
        desc.width = desc.height = size;
        desc.depthOnly = true;
        shadowMap_ = device_->CreateRenderTarget(desc);
        shadowMapSize_ = size;
        // The globals hold the texture's id, so they have to be told each time the target is
        // replaced.
        globals_.SetTexture(PropertyId::Of("_ShadowMap"), shadowMap_);
        if (!shadowMap_.IsValid()) return false;
    }

    // A sphere around the camera's view up to the shadow distance: its size
    // does not change as the camera turns, so the shadows do not swim.
    const glm::mat4 inverse = glm::inverse(camera.viewProjection);
    glm::vec3 corners[8];
    for (int c = 0; c < 4; ++c) {
        // The two low bits of c pick the corner: c = 2 gives x = -1, y = 1. Near corners go to
        // slots 0..3 and their far partners to 4..7.
        const float x = (c & 1) != 0 ? 1.0f : -1.0f, y = (c & 2) != 0 ? 1.0f : -1.0f;
        glm::vec4 n = inverse * glm::vec4(x, y, -1.0f, 1.0f);
        glm::vec4 f = inverse * glm::vec4(x, y, 1.0f, 1.0f);
        // The inverse projection leaves a w other than 1, so the division is needed to get back to
        // world space.
        const glm::vec3 nearCorner = glm::vec3(n) / n.w, farCorner = glm::vec3(f) / f.w;
        const glm::vec3 ray = farCorner - nearCorner;
        const float length = glm::length(ray);
        corners[c] = nearCorner;
        // Shortens the view along each corner ray: with a ray 200 long and a distance of 45, the
        // far corner moves to 22.5% of the way. A smaller volume means more texels per world unit.
        corners[c + 4] =
            length > shadowSettings_.distance ? nearCorner + ray * (shadowSettings_.distance / length) : farCorner;
    }
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up absorbs tiny float differences between frames. Without it the radius, and so the
    // world size of a texel, would flicker and defeat the snapping below.
    radius = std::ceil(radius);
    const float back = radius + 60.0f;  // casters behind the view (tall ones, up the sun's way)
    // lookAt breaks down when the view direction is parallel to up, so a nearly vertical light
    // uses z instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The eye sits `back` units up the light's way. With radius 38 that is 98 units from the
    // centre, so the sphere spans depths 60 to 136, and 136 is also the far plane set below.
    const glm::mat4 view = glm::lookAt(centre - dir * back, centre, up);
    glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    // Whole texels from frame to frame: an edge does not crawl as the view moves.
    const glm::vec4 origin = projection * view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const float half = static_cast<float>(size) * 0.5f;
    projection[3][0] += (std::round(origin.x * half) - origin.x * half) / half;
    projection[3][1] += (std::round(origin.y * half) - origin.y * half) / half;
    const glm::mat4 lightViewProjection = projection * view;

    PassDesc pass;
    pass.target = shadowMap_;
    pass.clearDepth = true;
    pass.depthBias = true;
    pass.constants.view = view;
    pass.constants.projection = projection;
    pass.constants.viewProjection = lightViewProjection;
    device_->BeginPass(pass);
    // Runs of the same mesh go out as one instanced draw.
    std::sort(casters_.begin(), casters_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t ma = items_[a].mesh->Serial(), mb = items_[b].mesh->Serial();
        return ma != mb ? ma < mb : a < b;
    });
    std::size_t i = 0;
    while (i < casters_.size()) {
        // The mesh alone decides a run, as all casters are drawn with the one caster material
        // whatever their own is.
        Mesh* mesh = items_[casters_[i]].mesh;
        instances_.clear();
        std::size_t j = i;
        while (j < casters_.size() && items_[casters_[j]].mesh == mesh)
            instances_.push_back(items_[casters_[j++]].model);
        device_->DrawMesh({mesh->Prepare(*device_), casterMaterial_.get(), &globals_, instances_});
        i = j;
    }
    // Kept batches follow as one draw each, with all their draws: here they are neither culled nor
    // merged with the runs above.
    for (const StaticBatch& batch : batches_) {
        if (!castingBatch(batch)) continue;
        instances_.clear();
        for (std::uint32_t k = batch.first; k != kNone; k = draws_[k].next) instances_.push_back(draws_[k].model);
        device_->DrawMesh({batch.mesh->Prepare(*device_), casterMaterial_.get(), &globals_, instances_});
    }
    device_->EndPass();

    // Maps clip space -1..1 to texture space 0..1 on x, y and z, as 0.5 * v + 0.5. The last four
    // values are the translation column.
    const glm::mat4 toTexture(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f,
                              1.0f);
    shadowMatrix = toTexture * lightViewProjection;
    // Kept for ShadowMatrix(). With several cameras in a frame, the last one that had a shadow
    // pass wins.
    shadowMatrix_ = shadowMatrix;
    return true;
}

// Has to come before the frame's first submission, since it drops whatever is queued. Clearing
// keeps the vectors' capacity, and resetting the device's counters here is what makes Stats cover
// a single frame. Light, time and shadow settings carry over.
void Renderer::BeginFrame() {
    items_.clear();
    particleItems_.clear();
    uiVertices_.clear();
    uiBatches_.clear();
    device_->ResetStats();
    opaqueDraws_ = transparentDraws_ = uiDraws_ = meshesVisible_ = particleCount_ = 0;
}

void Renderer::Submit(const MeshDraw& draw) {
    VERDANT_ASSERT(draw.mesh != nullptr, "a mesh draw needs a mesh");
    // A draw that has no shader is dropped silently, so later code can call GetShader()->Id() on
    // each queued material without a check.
    if (draw.material == nullptr || draw.material->GetShader() == nullptr) return;
    const Bounds& b = draw.mesh->LocalBounds();
    const glm::vec3 center(draw.localToWorld * glm::vec4(b.Center(), 1.0f));
    // The longest axis scales the radius, so the sphere still encloses the mesh under uneven
    // scaling: scales of 1, 3 and 2 give three times the local radius.
    const float scale =
        std::max({glm::length(glm::vec3(draw.localToWorld[0])), glm::length(glm::vec3(draw.localToWorld[1])),
                  glm::length(glm::vec3(draw.localToWorld[2]))});
    items_.push_back(
        {draw.mesh, draw.material, draw.localToWorld, center, glm::length(b.Extents()) * scale, draw.layer});
}

namespace {

// Going through uint32_t gives negative coordinates a defined value (-1 becomes 0xFFFFFFFF). Each
// step mixes in the hash so far, so swapped coordinates tend to land apart. The final shift folds
// high bits down, because callers keep only the low bits.
std::size_t CellHash(int x, int y, int z) {
    std::uint64_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u;
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) * 0x85EBCA77u + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(z)) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

// Only ever grows; a smaller count returns at once. Calling it early with the level's size avoids
// reallocations and rehashing while draws are added.
void Renderer::ReserveStatic(std::size_t count) {
    if (count <= staticReserved_) return;
    staticReserved_ = count;
    draws_.reserve(count);
    freeDraws_.reserve(count);
    // Batches and cells come fewer than draws: a level's points share them.
    batches_.reserve(count / 2);
    partial_.reserve(count);
    instances_.reserve(count);
    // At most half full (the cells are at most count / 2), so a probe ends soon.
    std::size_t size = 64;
    while (size < count) size *= 2;
    // The size is a power of two so that a mask can replace the modulo: a count of 100 gives 128
    // slots. If the table is already that long, its cells stay where they are.
    if (size <= cells_.size()) return;
    std::vector<StaticCell> old = std::move(cells_);
    cells_.assign(size, StaticCell{});
    for (const StaticCell& c : old) {
        if (!c.used) continue;
        // A cell's slot depends on the table's length, so each used cell has to be placed anew,
        // stepping past taken slots and wrapping at the end.
        std::size_t i = CellHash(c.x, c.y, c.z) & (cells_.size() - 1);
        while (cells_[i].used) i = (i + 1) & (cells_.size() - 1);
        cells_[i] = c;
    }
    // Batches name their cell by index: the table moved.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        for (std::uint32_t b = cells_[i].firstBatch; b != kNone; b = batches_[b].nextInCell)
            batches_[b].cell = static_cast<std::uint32_t>(i);
    }
}

// Finds the cell or claims a free slot for it. The index returned holds only until the table next
// grows. Cells are not removed again, so a probe may stop at the first unused slot.
std::uint32_t Renderer::CellOf(const glm::ivec3& cell) {
    // Growth comes before the hash is masked, since it changes the mask. Starting from nothing,
    // the first cell makes 64 slots and the 33rd raises that to 128. This also guarantees the free
    // slot that ends the probe below.
    if (2 * (cellCount_ + 1) > cells_.size()) ReserveStatic(std::max<std::size_t>(staticReserved_ * 2, 64));
    std::size_t i = CellHash(cell.x, cell.y, cell.z) & (cells_.size() - 1);
    while (cells_[i].used) {
        const StaticCell& c = cells_[i];
        if (c.x == cell.x && c.y == cell.y && c.z == cell.z) return static_cast<std::uint32_t>(i);
        i = (i + 1) & (cells_.size() - 1);
    }
    cells_[i] = {cell.x, cell.y, cell.z, kNone, true};
    ++cellCount_;
    return static_cast<std::uint32_t>(i);
}

// Walks the cell's linked batches for the same mesh, material and layer. A batch whose draws were
// all removed is still in the list, so it is found and filled again instead of a new one being
// made.
std::uint32_t Renderer::BatchOf(std::uint32_t cell, const MeshDraw& draw) {
    // Wraps the layer into 0..31, so layer 33 shares a batch with layer 1 and CullBatches can
    // shift by it directly.
    const std::uint32_t layer = draw.layer & 31u;
    for (std::uint32_t b = cells_[cell].firstBatch; b != kNone; b = batches_[b].nextInCell) {
        const StaticBatch& batch = batches_[b];
        if (batch.mesh == draw.mesh && batch.material == draw.material && batch.layer == layer) return b;
    }
    const auto index = static_cast<std::uint32_t>(batches_.size());
    StaticBatch& made = batches_.emplace_back();
    made.mesh = draw.mesh;
    made.material = draw.material;
    made.layer = layer;
    made.cell = cell;
    // Puts the new batch at the head of the cell's list; the old head must be read before the next
    // line overwrites it.
    made.nextInCell = cells_[cell].firstBatch;
    cells_[cell].firstBatch = index;
    return index;
}

// Files the draw under the cell that holds its sphere's centre, then links it into that cell's
// matching batch. A mesh larger than a cell still belongs to one cell, and the batch's box reaches
// out to cover it.
StaticDrawId Renderer::AddStatic(const MeshDraw& draw) {
    VERDANT_ASSERT(draw.mesh != nullptr, "a mesh draw needs a mesh");
    if (draw.material == nullptr || draw.material->GetShader() == nullptr) return {};
    const Bounds& b = draw.mesh->LocalBounds();
    const glm::vec3 center(draw.localToWorld * glm::vec4(b.Center(), 1.0f));
    const float scale =
        std::max({glm::length(glm::vec3(draw.localToWorld[0])), glm::length(glm::vec3(draw.localToWorld[1])),
                  glm::length(glm::vec3(draw.localToWorld[2]))});
    const float radius = glm::length(b.Extents()) * scale;
    // floor, not truncation, keeps cells equally wide across zero: with a side of 16, x = 40 falls
    // in cell 2 and x = -0.5 in cell -1, not 0.
    const std::uint32_t batchIndex = BatchOf(CellOf(glm::ivec3(glm::floor(center / kStaticCell))), draw);
    std::uint32_t index;
    if (!freeDraws_.empty()) {
        // A reused slot keeps the generation that RemoveStatic raised, so ids from its earlier use
        // no longer match.
        index = freeDraws_.back();
        freeDraws_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(draws_.size());
        draws_.emplace_back();
        // The free list can then take every slot there is, so RemoveStatic does not allocate.
        if (freeDraws_.capacity() < draws_.capacity()) freeDraws_.reserve(draws_.capacity());
    }
    // These references are taken only now because the calls above may grow either pool and move
    // its elements.
    StaticDraw& d = draws_[index];
    StaticBatch& batch = batches_[batchIndex];
    d.model = draw.localToWorld;
    d.sphere = glm::vec4(center, radius);
    d.batch = batchIndex;
    d.prev = kNone;
    // Links in at the head of the batch's list, which takes constant time; the old head gets its
    // back link before it is replaced.
    d.next = batch.first;
    if (batch.first != kNone) draws_[batch.first].prev = index;
    batch.first = index;
    // The first draw of an empty batch sets the box afresh, which discards the extent left by
    // removed draws. Later ones can only widen it.
    if (batch.count++ == 0) {
        batch.boxMin = center - glm::vec3(radius);
        batch.boxMax = center + glm::vec3(radius);
    } else {
        batch.boxMin = glm::min(batch.boxMin, center - glm::vec3(radius));
        batch.boxMax = glm::max(batch.boxMax, center + glm::vec3(radius));
    }
    ++staticCount_;
    return StaticDrawId{index, d.generation};
}

void Renderer::RemoveStatic(StaticDrawId id) {
    if (!id.IsValid() || id.index >= draws_.size()) return;
    StaticDraw& d = draws_[id.index];
    // The generation rejects an id whose slot was freed or reused, so removing the same draw twice
    // is harmless.
    if (d.generation != id.generation || d.batch == kNone) return;
    StaticBatch& batch = batches_[d.batch];
    if (d.prev != kNone)
        draws_[d.prev].next = d.next;
    else
        batch.first = d.next;
    if (d.next != kNone) draws_[d.next].prev = d.prev;
    // The box is not shrunk, as that would mean visiting each remaining draw. It stays large
    // enough, so culling may keep too much but does not drop a visible draw.
    --batch.count;
    d.batch = kNone;
    // Makes all outstanding ids for this slot stale. The counter wraps to 1, so 0 is not given out
    // as a generation.
    d.generation = d.generation == UINT32_MAX ? 1u : d.generation + 1u;
    freeDraws_.push_back(id.index);
    --staticCount_;
}

void Renderer::SubmitParticles(const ParticleSystem& system, const Material* material, std::uint32_t layer) {
    // Render divides by the particle count to find the centre, so empty systems are not queued.
    // Only a pointer is kept: the system must stay alive, and not be emptied, until the frame is
    // rendered.
    if (system.Particles().empty()) return;
    particleItems_.push_back({&system, material != nullptr ? material : particleMaterial_.get(), layer});
}

void Renderer::SubmitUi(std::span<const QuadVertex> vertices, TextureId texture, const Material* material) {
    VERDANT_ASSERT(vertices.size() % 4 == 0, "UI quads are four vertices each");
    if (vertices.empty()) return;
    if (material == nullptr) material = uiMaterial_.get();
    const auto first = static_cast<std::uint32_t>(uiVertices_.size());
    // The vertices are copied, so the caller's buffer may be reused at once.
    uiVertices_.insert(uiVertices_.end(), vertices.begin(), vertices.end());
    const auto count = static_cast<std::uint32_t>(vertices.size());
    // Merges with the last batch only, since joining an earlier one would change what covers what.
    // Textures A, A, B, A therefore make three draws.
    if (!uiBatches_.empty() && uiBatches_.back().texture == texture && uiBatches_.back().material == material) {
        uiBatches_.back().count += count;
    } else {
        uiBatches_.push_back({texture, material, first, count});
    }
}

// Falls back on the window's size when the id is null or the device has no description for it.
glm::ivec2 Renderer::TargetSize(TextureId target) const {
    if (target.IsValid()) {
        if (auto desc = device_->Describe(target)) return {desc->width, desc->height};
    }
    return device_->ScreenSize();
}

void Renderer::Render(const CameraData& camera, TextureId target) {
    // DrawParticles reads the camera from here to turn its quads.
    camera_ = camera;
    const glm::ivec2 size = TargetSize(target);
    // The camera's viewport is in fractions of the target: a width of 0.5 on 1280 pixels is 640.
    const RectF viewport{camera.viewport.x * static_cast<float>(size.x), camera.viewport.y * static_cast<float>(size.y),
                         camera.viewport.width * static_cast<float>(size.x),
                         camera.viewport.height * static_cast<float>(size.y)};
    // Also protects the aspect ratio below from a division by zero, and skips the shadow pass for
    // a camera that shows nothing.
    if (viewport.width <= 0.0f || viewport.height <= 0.0f) return;

    PassDesc pass;
    pass.target = target;
    pass.clearColor = camera.clear == CameraClear::Color;
    pass.clearDepth = camera.clear != CameraClear::Nothing;
    pass.color = camera.background;
    pass.viewport = viewport;
    PassConstants& k = pass.constants;
    k.view = camera.ViewMatrix();
    k.projection = camera.ProjectionMatrix(viewport.width / viewport.height);
    k.viewProjection = k.projection * k.view;
    k.cameraPosition = camera.pose.position;
    const float lightLength = glm::length(light_.direction);
    // Shaders get the direction towards the light, the reverse of how it travels. A zero direction
    // becomes straight up.
    k.lightDirection = lightLength > 0.0f ? -light_.direction / lightLength : glm::vec3(0.0f, 1.0f, 0.0f);
    k.lightColor = light_.color * light_.intensity;
    k.ambientColor = light_.ambient;
    k.time = time_;
    if (glm::mat4 shadowMatrix; RenderShadows(k, shadowMatrix)) {
        k.shadowMatrix = shadowMatrix;
        // x is the shadow strength and y the size of one texel in texture space, for example 1 /
        // 1024.
        k.shadowParams = {std::clamp(light_.shadowStrength, 0.0f, 1.0f), 1.0f / static_cast<float>(shadowMapSize_),
                          0.0f, 0.0f};
    }

    glm::vec4 planes[6];
    ExtractPlanes(k.viewProjection, planes);
    const glm::vec3 forward = camera.Forward();

    opaque_.clear();
    transparent_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if ((camera.cullingMask & (1u << (it.layer & 31u))) == 0) continue;
        if (!SphereVisible(planes, it.center, it.radius)) continue;
        // Depth is measured along the view direction, not as distance from the camera, so things
        // side by side on one view plane sort as equally deep.
        const Visible v{it.material->GetShader()->Id().index,
                        it.material->Id(),
                        it.mesh->Serial(),
                        glm::dot(it.center - camera.pose.position, forward),
                        static_cast<std::uint32_t>(i),
                        VisibleKind::Item};
        (it.material->IsTransparent() ? transparent_ : opaque_).push_back(v);
    }
    // Counts items before batches and particle systems join the lists: CullBatches adds its own
    // number, as one entry there can stand for many meshes.
    meshesVisible_ += static_cast<int>(opaque_.size() + transparent_.size());
    CullBatches(planes, camera, forward);
    for (std::size_t i = 0; i < particleItems_.size(); ++i) {
        const ParticleItem& p = particleItems_[i];
        if ((camera.cullingMask & (1u << (p.layer & 31u))) == 0) continue;
        // A system sorts as a whole by its particles' mean position, so it lands entirely before
        // or after any one transparent mesh. It is not tested against the frustum.
        glm::vec3 centre(0.0f);
        for (const Particle& particle : p.system->Particles()) centre += particle.position;
        centre /= static_cast<float>(p.system->Particles().size());
        transparent_.push_back({p.material->GetShader()->Id().index, p.material->Id(), 0,
                                glm::dot(centre - camera.pose.position, forward), static_cast<std::uint32_t>(i),
                                VisibleKind::Particles});
    }

    // Shader, material and mesh come before depth so that equal ones end up adjacent, which
    // DrawSorted relies on to merge them.
    std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.index < b.index;
    });
    // Depth has to lead here, since blending is right only from far to near. Equal meshes then
    // merge only when they happen to be neighbours.
    std::sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        return a.index < b.index;
    });

    device_->BeginPass(pass);
    // Opaque first: it fills the depth buffer that transparent meshes and particles are tested
    // against.
    DrawSorted(opaque_, opaqueDraws_);
    DrawSorted(transparent_, transparentDraws_);
    device_->EndPass();
}

void Renderer::CullBatches(const glm::vec4 planes[6], const CameraData& camera, const glm::vec3& forward) {
    partial_.clear();
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        const StaticBatch& batch = batches_[b];
        if (batch.count == 0 || (camera.cullingMask & (1u << batch.layer)) == 0) continue;
        const glm::vec3 centre = (batch.boxMin + batch.boxMax) * 0.5f;
        const glm::vec3 half = (batch.boxMax - batch.boxMin) * 0.5f;
        bool outside = false, crossing = false;
        for (int i = 0; i < 6 && !outside; ++i) {
            const glm::vec3 n(planes[i]);
            const float d = glm::dot(n, centre) + planes[i].w;
            // The box's reach along the plane's normal. With half sizes of 8 and a normal along x
            // it is 8: a centre distance of -10 is outside, 3 crosses the plane and 12 is inside
            // it.
            const float r = glm::dot(glm::abs(n), half);
            outside = d < -r;
            crossing = crossing || d < r;
        }
        if (outside) continue;
        Visible v{batch.material->GetShader()->Id().index,
                  batch.material->Id(),
                  batch.mesh->Serial(),
                  glm::dot(centre - camera.pose.position, forward),
                  static_cast<std::uint32_t>(b),
                  VisibleKind::Batch,
                  0,
                  batch.count};
        if (crossing) {
            v.kind = VisibleKind::PartOfBatch;
            // A position in partial_ rather than a pointer, because later batches may make the
            // vector grow and move.
            v.first = static_cast<std::uint32_t>(partial_.size());
            for (std::uint32_t i = batch.first; i != kNone; i = draws_[i].next) {
                const glm::vec4& sphere = draws_[i].sphere;
                if (SphereVisible(planes, glm::vec3(sphere), sphere.w)) partial_.push_back(draws_[i].model);
            }
            v.count = static_cast<std::uint32_t>(partial_.size()) - v.first;
            if (v.count == 0) continue;
        }
        meshesVisible_ += static_cast<int>(v.count);
        // Batches go to the opaque list whatever their material says, so AddStatic has to be given
        // opaque materials.
        opaque_.push_back(v);
    }
}

void Renderer::AppendInstances(const Visible& v) {
    switch (v.kind) {
        case VisibleKind::Item:
            instances_.push_back(items_[v.index].model);
            break;
        case VisibleKind::Batch:
            for (std::uint32_t i = batches_[v.index].first; i != kNone; i = draws_[i].next)
                instances_.push_back(draws_[i].model);
            break;
        case VisibleKind::PartOfBatch:
            instances_.insert(instances_.end(), partial_.begin() + v.first, partial_.begin() + v.first + v.count);
            break;
        case VisibleKind::Particles:
            break;
    }
}

// Walks a sorted list once, turning each run of neighbours into one device call and adding one to
// the counter per call.
void Renderer::DrawSorted(std::span<const Visible> list, int& counter) {
    const auto meshOf = [this](const Visible& v) {
        return v.kind == VisibleKind::Item ? items_[v.index].mesh : batches_[v.index].mesh;
    };
    const auto materialOf = [this](const Visible& v) {
        return v.kind == VisibleKind::Item ? items_[v.index].material : batches_[v.index].material;
    };
    std::size_t i = 0;
    while (i < list.size()) {
        const Visible& first = list[i];
        if (first.kind == VisibleKind::Particles) {
            DrawParticles(particleItems_[first.index]);
            ++counter;
            ++i;
            continue;
        }
        // A run of the same mesh and material goes out as one instanced draw,
        // kept batches and this frame's draws alike.
        Mesh* mesh = meshOf(first);
        const Material* material = materialOf(first);
        instances_.clear();
        std::size_t j = i;
        // The kind is tested before meshOf: a particle entry's index refers to particleItems_, so
        // looking it up among the batches would read the wrong element or run past the end.
        while (j < list.size() && list[j].kind != VisibleKind::Particles && meshOf(list[j]) == mesh &&
               materialOf(list[j]) == material) {
            AppendInstances(list[j]);
            ++j;
        }
        device_->DrawMesh({mesh->Prepare(*device_), material, &globals_, instances_});
        ++counter;
        i = j;
    }
}

// Builds one quad per particle from the camera's own right and up axes, so that each faces the
// view. It depends on Render having set camera_ first.
void Renderer::DrawParticles(const ParticleItem& item) {
    const glm::vec3 right = camera_.pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = camera_.pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    particleVertices_.clear();
    for (const Particle& p : item.system->Particles()) {
        // Size is the full side of the quad: a size of 2 reaches 1 unit each way from the
        // particle's position.
        const float h = p.size * 0.5f;
        const glm::vec3 r = right * h, u = up * h;
        const glm::vec4 c = item.system->ColorOf(p);
        particleVertices_.push_back({p.position - r - u, {0, 0}, c});
        particleVertices_.push_back({p.position + r - u, {1, 0}, c});
        particleVertices_.push_back({p.position + r + u, {1, 1}, c});
        particleVertices_.push_back({p.position - r + u, {0, 1}, c});
    }
    particleCount_ += static_cast<int>(item.system->Particles().size());
    // No texture is passed here, unlike for UI batches, so the image comes from the material.
    device_->DrawVertices({particleVertices_, {}, item.material, &globals_});
}

void Renderer::RenderUi(TextureId target) {
    if (uiBatches_.empty()) return;
    const glm::ivec2 size = TargetSize(target);
    PassDesc pass;
    pass.target = target;
    // One unit is one pixel, with the origin at the bottom left: on a 1280 by 720 target, (640,
    // 360) lands in the middle.
    pass.constants.projection =
        glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1.0f, 1.0f);
    pass.constants.viewProjection = pass.constants.projection;
    pass.constants.time = time_;
    device_->BeginPass(pass);
    // The batches are kept after drawing, so the same UI can be drawn to a second target before
    // the next BeginFrame.
    for (const UiBatch& b : uiBatches_) {
        device_->DrawVertices(
            {std::span<const QuadVertex>(uiVertices_).subspan(b.first, b.count), b.texture, b.material, &globals_});
        ++uiDraws_;
    }
    device_->EndPass();
}

RenderStats Renderer::Stats() const {
    const DeviceStats& d = device_->Stats();
    RenderStats s;
    s.drawCalls = d.drawCalls;
    s.opaqueDrawCalls = opaqueDraws_;
    s.transparentDrawCalls = transparentDraws_;
    s.uiDrawCalls = uiDraws_;
    s.meshesSubmitted = static_cast<int>(items_.size() + staticCount_);
    s.staticBatches = static_cast<int>(
        std::count_if(batches_.begin(), batches_.end(), [](const StaticBatch& b) { return b.count != 0; }));
    // Summed over cameras, so with more than one it can exceed the number submitted.
    s.meshesVisible = meshesVisible_;
    s.uiQuads = static_cast<int>(uiVertices_.size() / 4);
    s.particles = particleCount_;
    s.triangles = d.triangles;
    s.shaderBinds = d.shaderBinds;
    s.textureBinds = d.textureBinds;
    s.copies = d.copies;
    return s;
}

}  // namespace engine::render
