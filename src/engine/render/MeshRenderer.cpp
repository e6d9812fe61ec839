/*
 * Gives a game object its mesh and material and tracks how it is drawn. Process-wide lists hold
 * raw pointers to the live, the enabled and the loose renderers, and each renderer stores its own
 * positions so it can leave without a search. Enabling puts it on the loose list; Keep hands its
 * draw to a render::Renderer and takes it off, and NoteChanged brings it back after a new mesh or
 * material. Primitive meshes are shared through a cache, and materials are resolved on demand,
 * with or without a RenderModule.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TransformChangeQueue.h"

namespace engine {

namespace {

// A function-local static is built on first use, so the list exists before the first renderer
// registers, whatever the order of static initialisation.
std::vector<MeshRenderer*>& Enabled() {
    static std::vector<MeshRenderer*> list;
    return list;
}

std::vector<MeshRenderer*>& Instances() {
    static std::vector<MeshRenderer*> list;
    return list;
}

std::vector<MeshRenderer*>& LooseList() {
    static std::vector<MeshRenderer*> list;
    return list;
}

// Removes the entry at `index` by moving the last one there; returns the
// moved entry (null when the last one was removed).
MeshRenderer* SwapRemove(std::vector<MeshRenderer*>& list, int index) {
    MeshRenderer* moved = nullptr;
    // With [A, B, C], removing index 0 leaves [C, B] and returns C, whose stored index the caller
    // must then set to 0. Removing index 2 moves nothing.
    if (static_cast<size_t>(index) + 1 < list.size()) {
        moved = list.back();
        list[static_cast<size_t>(index)] = moved;
    }
    list.pop_back();
    return moved;
}

// Equal primitives share one mesh while any renderer uses it.
// The shape and its numbers (the floats by their bits, so that any value,
// NaN too, orders): looked up without building a text, so a pooled or new
// object waking in play allocates nothing to find its mesh.
using PrimitiveKey = std::tuple<int, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, int>;

// Weak pointers keep the cache from owning meshes: when the last user lets go, the entry expires
// and the next request builds the shape again.
std::map<PrimitiveKey, std::weak_ptr<render::Mesh>>& PrimitiveCache() {
    static std::map<PrimitiveKey, std::weak_ptr<render::Mesh>> cache;
    return cache;
}

}  // namespace

VERDANT_ENUM_NAMES(PrimitiveShape, {"none", PrimitiveShape::None}, {"box", PrimitiveShape::Box},
                   {"sphere", PrimitiveShape::Sphere}, {"cylinder", PrimitiveShape::Cylinder},
                   {"cone", PrimitiveShape::Cone}, {"plane", PrimitiveShape::Plane});

VERDANT_DEFINE(MeshRenderer) {
    type.Field("mesh", &MeshRenderer::primitive)
        .Field("size", &MeshRenderer::size)
        .Field("radius", &MeshRenderer::radius)
        .Field("height", &MeshRenderer::height)
        .Field("segments", &MeshRenderer::segments)
        .Field("material", &MeshRenderer::materialAsset);
}

// The index is the list size before the push, which is the place this renderer then takes.
MeshRenderer::MeshRenderer() : Component(Role::MeshRenderer) {
    instanceIndex = static_cast<int>(Instances().size());
    Instances().push_back(this);
}

// Mesh and shared material are shared with the original, but its places in the enabled and loose
// lists and its kept draw are not copied, since those registrations belong to the original alone.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      primitive(other.primitive),
      size(other.size),
      radius(other.radius),
      height(other.height),
      segments(other.segments),
      materialAsset(other.materialAsset),
      mesh(other.mesh),
      meshBuilt(other.meshBuilt),
      slot(other.slot.Shared()),
      provisionalShared(other.provisionalShared) {
    // Instance() first makes a private copy of the shared material, then the assignment gives it
    // the other object's values, so the two objects do not edit one material.
    if (other.slot.HasInstance()) slot.Instance() = *other.slot.Current();
    instanceIndex = static_cast<int>(Instances().size());
    Instances().push_back(this);
}

// The lists hold raw pointers, so the renderer has to leave them before its memory goes.
MeshRenderer::~MeshRenderer() {
    Unregister();
    if (MeshRenderer* moved = SwapRemove(Instances(), instanceIndex)) moved->instanceIndex = instanceIndex;
}

std::span<MeshRenderer* const> MeshRenderer::AllEnabled() { return Enabled(); }
std::span<MeshRenderer* const> MeshRenderer::AllInstances() { return Instances(); }
std::span<MeshRenderer* const> MeshRenderer::Loose() { return LooseList(); }

TransformChangeQueue& MeshRenderer::Moves() {
    // Never destroyed: transforms may still leave it while the process exits.
    static TransformChangeQueue* queue = new TransformChangeQueue(WatchChannel::Render);
    return *queue;
}

// An index of -1 means not on the list, which makes repeated joins and leaves harmless.
void MeshRenderer::JoinLoose() {
    if (looseIndex >= 0) return;
    looseIndex = static_cast<int>(LooseList().size());
    LooseList().push_back(this);
}

void MeshRenderer::LeaveLoose() {
    if (looseIndex < 0) return;
    if (MeshRenderer* moved = SwapRemove(LooseList(), looseIndex)) moved->looseIndex = looseIndex;
    looseIndex = -1;
}

// A null keptIn means no renderer holds a draw for this object. Clearing it here makes a second
// call do nothing.
void MeshRenderer::Release() {
    if (keptIn == nullptr) return;
    keptIn->RemoveStatic(keptId);
    keptIn = nullptr;
    keptId = {};
}

// The quiet count restarts even while disabled, but only an enabled renderer goes back to the
// loose list. Its kept draw is removed first, so it is not held both ways.
void MeshRenderer::NoteChanged() {
    quietFrames = 0;
    if (enabledIndex < 0) return;
    Release();
    JoinLoose();
}

void MeshRenderer::Keep(render::Renderer& renderer, const render::MeshDraw& draw) {
    Release();
    keptId = renderer.AddStatic(draw);
    // Without a valid id keptIn stays null and the loose list is not touched, so a loose renderer
    // remains loose.
    if (!keptId.IsValid()) return;
    keptIn = &renderer;
    LeaveLoose();
}

void MeshRenderer::SetPrimitive(PrimitiveShape shape, Vector3 newSize, float newRadius, float newHeight,
                                int newSegments) {
    primitive = shape;
    size = newSize;
    radius = newRadius;
    height = newHeight;
    segments = newSegments;
    // BuildPrimitive leaves mesh alone for PrimitiveShape::None, so without this reset the old
    // shape would stay.
    mesh.reset();
    meshBuilt = false;
    BuildPrimitive();
    NoteChanged();
}

const std::shared_ptr<render::Mesh>& MeshRenderer::GetMesh() {
    if (!meshBuilt) BuildPrimitive();
    return mesh;
}

void MeshRenderer::SetMesh(std::shared_ptr<render::Mesh> value) {
    mesh = std::move(value);
    // Also set for a null mesh, so that GetMesh does not build the primitive in its place.
    meshBuilt = true;
    NoteChanged();
}

void MeshRenderer::BuildPrimitive() {
    // Set before the early returns, so an unknown shape is logged once and not again on each
    // GetMesh.
    meshBuilt = true;
    if (primitive == PrimitiveShape::None) return;
    // Clamped before the key is made, so 0 and 1 segments share one entry, as do 1024 and 2000.
    const int n = std::clamp(segments, 1, 1024);
    // No std::bit_cast: the browser build's libc++ 13 lacks it.
    const auto bits = [](float v) { return __builtin_bit_cast(uint32_t, v); };
    // All the numbers go in, used by the shape or not: two spheres that differ only in height get
    // separate meshes.
    const PrimitiveKey key{
        static_cast<int>(primitive), bits(size.x), bits(size.y), bits(size.z), bits(radius), bits(height), n};
    auto& cache = PrimitiveCache();
    if (auto it = cache.find(key); it != cache.end()) {
        // lock() takes a share of a live mesh; an expired entry gives null and falls through to
        // building.
        if (auto shared = it->second.lock()) {
            mesh = std::move(shared);
            return;
        }
    }
    render::MeshData data;
    switch (primitive) {
        case PrimitiveShape::Box:
            data = render::MeshPrimitives::Box(size);
            break;
        case PrimitiveShape::Sphere:
            // Two thirds as many latitude as longitude segments, but at least 3: 24 gives 16,
            // while 4 gives 2, raised to 3.
            data = render::MeshPrimitives::Sphere(radius, n, std::max(3, n * 2 / 3));
            break;
        case PrimitiveShape::Cylinder:
            data = render::MeshPrimitives::Cylinder(radius, height, n);
            break;
        case PrimitiveShape::Cone:
            data = render::MeshPrimitives::Cone(radius, height, n);
            break;
        case PrimitiveShape::Plane:
            data = render::MeshPrimitives::Plane(size.x, size.z, n, n);
            break;
        // Returns before the cache is written, so a bad shape leaves no entry behind.
        default: {
            const GameObject* go = GetGameObject();
            Log::Error("MeshRenderer on \"{}\": mesh {} is not a primitive (box, sphere, cylinder, cone or plane)",
                       go ? go->GetName() : std::string("?"), static_cast<int>(primitive));
            return;
        }
    }
    mesh = std::make_shared<render::Mesh>(std::move(data));
    // Expired entries are replaced here; the map only grows with distinct shapes.
    cache[key] = mesh;
}

void MeshRenderer::SetMaterialAsset(Ref<MaterialAsset> asset) {
    materialAsset = std::move(asset);
    // A new slot drops the shared material and any private copy; the new asset is resolved when a
    // material is next asked for.
    slot = render::MaterialSlot();
    provisionalShared = false;
    NoteChanged();
}

const std::shared_ptr<render::Material>& MeshRenderer::GetSharedMaterial() {
    if (!slot.Shared()) ResolveMaterial(RenderModule::Current());
    return slot.Shared();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<render::Material> material) {
    slot.SetShared(std::move(material));
    provisionalShared = false;
    NoteChanged();
}

// Only the call that makes the copy counts as a change here. Later edits through the reference go
// straight to the material, which tracks them in its own Version.
render::Material& MeshRenderer::GetMaterial() {
    if (!slot.Shared()) ResolveMaterial(RenderModule::Current());
    // The first call makes the object's own copy, which draws from then on.
    if (!slot.HasInstance()) NoteChanged();
    return slot.Instance();
}

// First settles the shared material, then fills in missing shaders. One made without a module is
// provisional and is replaced on the first call that has a module; otherwise an existing shared
// material is kept.
void MeshRenderer::ResolveMaterial(RenderModule* module) {
    if (!slot.Shared() || (provisionalShared && module)) {
        std::shared_ptr<render::Material> shared;
        if (module) {
            shared = module->MaterialFor(materialAsset.Get());
        } else if (const MaterialAsset* asset = materialAsset.Get()) {
            // No renderer yet: the values, drawn once a module gives the shader.
            shared = asset->CreateMaterial(nullptr);
        } else {
            shared = std::make_shared<render::Material>(nullptr, "Default");
        }
        provisionalShared = module == nullptr;
        NoteChanged();
        if (slot.HasInstance()) {
            // Keep the object's own values; only the shared one is replaced.
            render::Material own = slot.Instance();
            // SetShared drops the private copy, so its values were set aside above and are written
            // into the new copy that Instance() makes.
            slot.SetShared(std::move(shared));
            slot.Instance() = own;
        } else {
            slot.SetShared(std::move(shared));
        }
    }
    if (!module) return;
    const std::string shaderName = materialAsset ? materialAsset->shader : std::string("Lit");
    // Only a missing shader is filled in. The private copy is tested separately because it holds
    // its own shader pointer, which may still be null when the shared one is set.
    if (!slot.Shared()->GetShader()) slot.Shared()->SetShader(module->ShaderFor(shaderName));
    if (slot.HasInstance() && !slot.Instance().GetShader()) slot.Instance().SetShader(module->ShaderFor(shaderName));
}

// Has to run while the device still exists, since ReleaseGpu destroys the mesh through it.
void MeshRenderer::ReleaseDeviceResources() {
    // The renderer that kept it goes with the module.
    Release();
    // Release leaves an enabled renderer neither kept nor loose, so it must rejoin here.
    if (enabledIndex >= 0) JoinLoose();
    // Several renderers may share this mesh; after the first release it has no device, so further
    // calls destroy nothing.
    if (mesh) mesh->ReleaseGpu();
    // Values stay; the next module gives the shared material and the shader again.
    if (slot.Shared()) slot.Shared()->SetShader(nullptr);
    if (slot.HasInstance()) slot.Instance().SetShader(nullptr);
    // Makes the next ResolveMaterial with a module fetch the shared material again.
    provisionalShared = true;
}

void MeshRenderer::Awake() {
    // Skipped when SetMesh has already supplied a mesh, which would otherwise be replaced.
    if (!meshBuilt) BuildPrimitive();
}

void MeshRenderer::OnEnable() {
    if (enabledIndex >= 0) return;
    enabledIndex = static_cast<int>(Enabled().size());
    Enabled().push_back(this);
    // The flag pairs each Watch with one Unwatch.
    if (!watching) {
        GetTransform()->Watch(Moves());
        watching = true;
    }
    JoinLoose();
}

void MeshRenderer::OnDisable() { Unregister(); }

// Does nothing when not enabled, so the destructor may call it after OnDisable has already done
// the work.
void MeshRenderer::Unregister() {
    if (enabledIndex < 0) return;
    // The last enabled renderer takes the freed place and must learn its new index, or its own
    // removal would later take out the wrong entry.
    if (MeshRenderer* moved = SwapRemove(Enabled(), enabledIndex)) moved->enabledIndex = enabledIndex;
    enabledIndex = -1;
    Release();
    LeaveLoose();
    if (watching) {
        GetTransform()->Unwatch(Moves());
        watching = false;
    }
}

}  // namespace engine
