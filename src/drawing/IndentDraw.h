#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextureAsset.h"

namespace engine {
class Camera;
class MeshCollider;
class Text;
struct RaycastHit;
namespace render {
class GraphicsDevice;
class Material;
class Mesh;
}  // namespace render
}  // namespace engine

// The ground surface's mask of laid grass: a one-channel render target
// (row 0 at v = 0) that the surface's own material reads as "_Indentmap",
// and the stamping that marks it. The object also carries a MeshRenderer
// (plane with texture coordinates) and a MeshCollider over the same mesh, so
// a downward ray hit reports where on the mask it landed.
//
// Lifecycle: on wake-up the surface registers itself with the scene's
// GrassController (none: drawing through the actor is unavailable); at
// start-up it creates the mask (CreateRT). Before that nothing stamps.
// Device resources belong to the render module current at start-up; without
// one the surface has no mask and every stamp is ignored.
//
// Not saved: the level loader redraws the mask from the saved filled points.
class IndentDraw : public engine::Component {
    VERDANT_OBJECT(IndentDraw, engine::Component)

    IndentDraw() = default;
    // Copies the configuration; the copy makes its own mask at its start-up.
    IndentDraw(const IndentDraw& other);
    ~IndentDraw() override;

    // Snapshot slot of the inspector's save / load; made with the mask.
    engine::render::TextureId _SaveRT{};
    // Initial mask image (red channel), copied in when the mask is made;
    // none: the mask starts empty (bare soil everywhere).
    engine::Ref<engine::TextureAsset> texture;
    // The current stamp. Configured through `stampTextureAsset` ("stampTexture"
    // in data files), replaced by CreateStumpTex.
    engine::render::TextureId stampTexture{};
    int32_t rtWidth = 512;
    int32_t rtHeight = 512;
    // The stamp most recently made by CreateStumpTex (destroyed when replaced).
    engine::render::TextureId _ST{};
    engine::render::FilterMode _filtermode = engine::render::FilterMode::Point;
    engine::render::WrapMode _textureWrapMode = engine::render::WrapMode::Clamp;
    // Side of the current stamp in mask pixels.
    int32_t stWidth = 0;
    // Read by nothing: created stamps are square.
    int32_t stHeight = 0;
    engine::render::TextureId targetTexture{};
    // The mask's rectangle under a stamp, copied before the stamp draws; the
    // stamping material reads it as "_SurfaceTex".
    engine::render::TextureId auxTexture{};
    // Draws a stamp into the mask; none: the built-in "IndentStamp" shader.
    engine::Ref<engine::MaterialAsset> mat;
    engine::Vector3 _prevMousePosition{0.0f};
    bool _mouseDrag = false;
    engine::Ref<engine::Text> test_Raycast;
    std::shared_ptr<engine::render::Mesh> newMesh;
    engine::Ref<engine::MeshCollider> meshCollider;
    engine::Ref<engine::Camera> cameraMain;

    // The configured initial stamp, an image of its own.
    engine::Ref<engine::TextureAsset> stampTextureAsset;

    // Makes the mask and its copy, binds the mask to this object's material
    // instance as "_Indentmap" and fills it from `texture`. Once, at start-up.
    void CreateRT();
    // A new square stamp of `stWidth` pixels becomes current; writes the width
    // to the log. A width below 1 gives no stamp: stamping then marks nothing.
    void CreateStumpTex();
    // Presses the current stamp into the mask centred on pixel (x, y) from the
    // bottom-left; halves round to even. What falls outside is clipped.
    // `alpha` is not read.
    void DrawAt(float x, float y, float alpha);
    // Stamps at the hit's texture coordinate when the hit is on this object.
    void IndentAt(const engine::RaycastHit& hit);
    void SaveRT();
    void LoadRT();
    // Back to the initial image (`texture`, else bare soil), keeping the
    // targets and the current stamp: a new level is painted from its own
    // saved points only.
    void ResetMask();
    // The snapshot keys, held: "space" saves, then "w" loads (both in one
    // frame: save first). They act only while the debug inspector is open,
    // since W also steers and would wipe the grass laid since the snapshot.
    void HandleDevelopmentKeys(bool inspectorOpen);

    // The material the last stamp drew with (null before the mask exists).
    const engine::render::Material* StampMaterial() const { return stampMaterial.get(); }
    bool HasMask() const { return targetTexture.IsValid(); }

    void Awake() override;
    void Update() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ReleaseDevice();

    engine::render::GraphicsDevice* device = nullptr;
    std::shared_ptr<engine::render::Material> stampMaterial;
    bool idempotentStamp = false;
    // Where the last stamp was pressed (mask pixels, rounded) and with which
    // stamp; forgotten whenever the mask is rewritten as a whole.
    struct LastStamp {
        float x = 0.0f, y = 0.0f;
        engine::render::TextureId texture{};
        bool valid = false;
    } lastStamp;
};
