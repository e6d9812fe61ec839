#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class RenderModule;
class TransformChangeQueue;
namespace render {
class Renderer;
struct MeshDraw;
}  // namespace render

// The generated shapes a renderer can draw; data files name them in lower
// case ("box", ...), so a misspelt one is a load error.
enum class PrimitiveShape : uint8_t { None, Box, Sphere, Cylinder, Cone, Plane };

// Draws a mesh with a material where its object is. The mesh is a generated
// primitive named by `mesh` ("box", "sphere", "cylinder", "cone", "plane")
// with the size fields below, or one that code sets. Equal primitives share
// one mesh, so the renderer draws them as one instanced call.
//
// Material: the shared one comes from the `material` asset (the render
// module's white lit material when none is set). GetMaterial() gives the
// object its own copy the first time it is called (copy on write) and that
// copy draws from then on; GetSharedMaterial() never copies, and changing it
// changes every object that shares it.
//
// While enabled on an active object it sits in a registry the render module
// reads each frame (no scene walk). A renderer that has neither moved nor
// changed for a while is kept by the module's renderer as a static draw and
// no longer looked at each frame; moving or changing it (its transform or an
// ancestor's, its mesh, material or layer) makes it loose again.
class MeshRenderer : public Component {
    VERDANT_OBJECT(MeshRenderer, Component)

    MeshRenderer();
    // Shares the mesh and shared material; a private material is copied.
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    // Enabled renderers on active objects, in no particular order.
    static std::span<MeshRenderer* const> AllEnabled();

    // ---- mesh ----
    PrimitiveShape GetPrimitive() const { return primitive; }
    // Box: size. Sphere: radius. Cylinder and cone: radius, height. Plane:
    // size.x by size.z. `segments` around (and the plane's subdivisions,
    // at least 1, at most 1024).
    void SetPrimitive(PrimitiveShape shape, Vector3 size = Vector3(1.0f), float radius = 0.5f, float height = 1.0f,
                      int segments = 24);
    // The mesh that draws, built from the primitive on first use; null when
    // there is neither a mesh nor a primitive.
    const std::shared_ptr<render::Mesh>& GetMesh();
    void SetMesh(std::shared_ptr<render::Mesh> value);

    // ---- material ----
    const Ref<MaterialAsset>& GetMaterialAsset() const { return materialAsset; }
    // Takes the asset's shared material from the next use; drops a private copy.
    void SetMaterialAsset(Ref<MaterialAsset> asset);
    const std::shared_ptr<render::Material>& GetSharedMaterial();
    // Drops a private copy.
    void SetSharedMaterial(std::shared_ptr<render::Material> material);
    // This object's own material, made from the shared one on first call.
    render::Material& GetMaterial();
    bool HasMaterialInstance() const { return slot.HasInstance(); }

    // ---- for the render module ----
    // What draws now (null until resolved).
    const render::Material* DrawMaterial() const { return slot.Current(); }
    render::Mesh* DrawMesh() const { return mesh.get(); }
    // Takes the shared material from the module (or gives a shader-less
    // material a shader) when it has none yet.
    void ResolveMaterial(RenderModule* module);
    // Lets go of everything that belongs to the module's device.
    void ReleaseDeviceResources();
    // Every renderer that exists (enabled or not).
    static std::span<MeshRenderer* const> AllInstances();
    // Enabled renderers the module submits each frame: new, moving or
    // changed ones (the others are kept as static draws).
    static std::span<MeshRenderer* const> Loose();
    // The transforms of enabled renderers that moved since the module last
    // read it; the module clears it.
    static TransformChangeQueue& Moves();
    // Frames a loose renderer must stay unchanged before it is kept.
    static constexpr int kQuietFramesToKeep = 30;
    // Marks the renderer changed: it is loose from now on.
    void NoteChanged();
    // One more frame loose and unchanged; true when it has been long enough.
    bool QuietFrame() { return ++quietFrames >= kQuietFramesToKeep; }
    // Kept by `renderer` as `draw` from now on (leaves the loose list).
    void Keep(render::Renderer& renderer, const render::MeshDraw& draw);
    bool IsKept() const { return keptIn != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildPrimitive();
    void Unregister();
    void Release();
    void JoinLoose();
    void LeaveLoose();

    PrimitiveShape primitive = PrimitiveShape::None;
    Vector3 size{1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 24;
    Ref<MaterialAsset> materialAsset;

    std::shared_ptr<render::Mesh> mesh;
    bool meshBuilt = false;
    render::MaterialSlot slot;
    // The shared material was made without a render module (or outlived
    // one): the next module's resolve replaces it with its own.
    bool provisionalShared = false;
    int enabledIndex = -1;
    int instanceIndex = -1;
    int looseIndex = -1;
    // New ones are kept at once; a change starts the count again.
    int quietFrames = kQuietFramesToKeep;
    render::Renderer* keptIn = nullptr;
    render::StaticDrawId keptId{};
    bool watching = false;
};

}  // namespace engine
