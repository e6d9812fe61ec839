/*
 * Generates a randomised mesh of single-triangle blades once, at Start, and afterwards keeps the
 * mask texture on its own material equal to the one on the ground's material. Build takes its
 * dimensions from the ground's mesh, so that mesh has to be set before Start for the sizes to
 * agree. LateUpdate never touches the geometry; it looks for the mask anew every frame, so it does
 * not matter whether the ground binds its mask before or after the blades are built.
 */
#include "drawing/InteractionGrassField.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/PropertyId.h"

VERDANT_DEFINE(InteractionGrassField) {
    type.Field("ground", &InteractionGrassField::ground)
        .Field("size", &InteractionGrassField::size)
        .Field("bladeArea", &InteractionGrassField::bladeArea)
        .Field("density", &InteractionGrassField::density)
        .Field("bladeWidth", &InteractionGrassField::bladeWidth)
        .Field("seed", &InteractionGrassField::seed)
        .Property("BladeCount", &InteractionGrassField::BladeCount);
}

namespace {

// A small generator of its own: the field must not draw from the game's
// shared sequence, or a seeded run would play differently with grass shown.
struct FieldRandom {
    // Must not be zero: shifts and xors of zero give zero again, and every number after it would
    // be 0.
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits fit a float exactly, so the result covers 0 to 1 with both ends
        // included.
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
};

const engine::render::PropertyId& IndentmapId() {
    static const engine::render::PropertyId id = engine::render::PropertyId::Of("_Indentmap");
    return id;
}

}  // namespace

// The blade count is not copied: a copy reports 0 until its own Build has run.
InteractionGrassField::InteractionGrassField(const InteractionGrassField& other)
    : engine::Component(other),
      ground(other.ground),
      size(other.size),
      bladeArea(other.bladeArea),
      density(other.density),
      bladeWidth(other.bladeWidth),
      seed(other.seed) {}

void InteractionGrassField::Start() { Build(); }

void InteractionGrassField::Build() {
    auto* renderer = GetGameObject()->GetComponent<engine::MeshRenderer>();
    // A blade samples the mask where the ground's plane has its texture
    // coordinate: a size of its own would put the blades of a laid spot
    // somewhere else, over bare soil.
    if (engine::MeshRenderer* surface = ground.Get())
        if (const std::shared_ptr<engine::render::Mesh>& plane = surface->GetMesh()) {
            // A mesh without extent in x or z cannot give a usable size, so the configured one
            // stays.
            const engine::Vector3 extent = plane->LocalBounds().max - plane->LocalBounds().min;
            if (extent.x > 0.0f && extent.z > 0.0f) size = engine::Vector2(extent.x, extent.z);
        }
    if (!renderer || size.x <= 0.0f || size.y <= 0.0f || density <= 0.0f) return;
    const engine::Vector2 area(bladeArea.x > 0.0f ? std::min(bladeArea.x, size.x) : size.x,
                               bladeArea.y > 0.0f ? std::min(bladeArea.y, size.y) : size.y);
    // With a 20 by 20 area and density 3 this is 60 by 60 cells: 3600 blades and 10800 vertices.
    const int nx = static_cast<int>(std::ceil(area.x * density));
    const int nz = static_cast<int>(std::ceil(area.y * density));
    engine::render::MeshData data;
    const size_t vertices = static_cast<size_t>(nx) * static_cast<size_t>(nz) * 3;
    data.positions.reserve(vertices);
    data.normals.reserve(vertices);
    data.uvs.reserve(vertices);
    data.colors.reserve(vertices);
    data.indices.reserve(vertices);
    // Seed 0 would stall the generator, so it gives the same field as seed 1.
    FieldRandom random{seed == 0 ? 1u : seed};
    const float step = 1.0f / density;
    for (int k = 0; k < nz; ++k) {
        for (int i = 0; i < nx; ++i) {
            // One blade per grid cell, shifted at random inside it, which avoids both visible rows
            // and large gaps. The order of the Next calls in this loop is part of the layout:
            // adding, removing or moving one changes the field a seed gives.
            const float x = -0.5f * area.x + (static_cast<float>(i) + random.Next()) * step;
            const float z = -0.5f * area.y + (static_cast<float>(k) + random.Next()) * step;
            // Divided by the whole ground's size, not by the planted area, so a smaller area still
            // samples the middle of the mask: with size 20, x = -5 gives u = 0.25.
            const engine::Vector2 uv(x / size.x + 0.5f, z / size.y + 0.5f);
            const float angle = random.Next() * 6.2831853f;
            const engine::Vector3 side(std::cos(angle) * bladeWidth * 0.5f, 0.0f, std::sin(angle) * bladeWidth * 0.5f);
            const float tall = random.Next();
            const float leanX = 0.5f + (random.Next() - 0.5f) * 0.6f;
            const float leanZ = 0.5f + (random.Next() - 0.5f) * 0.6f;
            const engine::Vector3 root(x, 0.0f, z);
            // The half width turned a quarter round in the ground plane. It is zero when the blade
            // width is zero, hence the upward fallback below, as normalising it would divide by
            // zero.
            const engine::Vector3 normal(-side.z, 0.0f, side.x);
            const auto first = static_cast<uint32_t>(data.positions.size());
            // The tip starts at the root itself; only its colour sets it apart for the shader that
            // raises it.
            const engine::Vector3 corners[3] = {root - side, root + side, root};
            const float heights[3] = {0.0f, 0.0f, 1.0f};
            for (int v = 0; v < 3; ++v) {
                data.positions.push_back(corners[v]);
                data.normals.push_back(glm::length(normal) > 0.0f ? glm::normalize(normal) : engine::kUp);
                data.uvs.push_back(uv);
                data.colors.emplace_back(heights[v], tall, leanX, leanZ);
                data.indices.push_back(first + static_cast<uint32_t>(v));
            }
        }
    }
    blades = nx * nz;
    auto mesh = std::make_shared<engine::render::Mesh>(std::move(data));
    // Thousands of blades, read by nothing but the GPU once there.
    mesh->DropCpuCopyOnUpload();
    renderer->SetMesh(std::move(mesh));
}

void InteractionGrassField::LateUpdate() {
    engine::MeshRenderer* surface = ground.Get();
    auto* renderer = GetGameObject()->GetComponent<engine::MeshRenderer>();
    // Until the ground has a material instance of its own there is no mask to take over.
    if (!surface || !renderer || !surface->HasMaterialInstance()) return;
    const engine::render::TextureId mask = surface->GetMaterial().GetTexture(IndentmapId());
    engine::render::Material& own = renderer->GetMaterial();
    // Written only on a change, so the usual frame costs one comparison.
    if (own.GetTexture(IndentmapId()) != mask) own.SetTexture(IndentmapId(), mask);
}
