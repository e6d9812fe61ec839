/*
 * Keeps a one-channel mask texture on the GPU and presses stamps into it where ray hits land.
 * Awake registers the surface with the GrassController, and Start builds the textures through
 * CreateRT; until then the drawing methods return without effect. A hit goes through IndentAt,
 * which turns its texture coordinates into mask pixels, to DrawAt, which copies the covered part
 * of the mask aside and draws the stamp over it. lastStamp lets DrawAt skip repeats, so code that
 * changes the mask in another way must mark it invalid.
 */
#include "drawing/IndentDraw.h"

#include <algorithm>
#include <cmath>

#include "drawing/GrassController.h"
#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/input/Input.h"
#include "framework/DebugOverlay.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"

namespace {

using engine::render::PropertyId;

struct StampNames {
    PropertyId mainTex = PropertyId::Of("_MainTex");
    PropertyId surfaceTex = PropertyId::Of("_SurfaceTex");
    PropertyId sourceTexCoords = PropertyId::Of("_SourceTexCoords");
    PropertyId indentmap = PropertyId::Of("_Indentmap");
};

const StampNames& Stamp() {
    static const StampNames names;
    return names;
}

// Halfway cases go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
// whatever the floating-point environment says.
float RoundHalfEven(float v) {
    // For -2.5, floor gives -3 and the fraction is 0.5; -3 is odd, so the result is -2.
    const float down = std::floor(v);
    const float fraction = v - down;
    if (fraction < 0.5f) return down;
    if (fraction > 0.5f) return down + 1.0f;
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

}  // namespace

VERDANT_DEFINE(IndentDraw) {
    type.Field("texture", &IndentDraw::texture)
        .Field("stampTexture", &IndentDraw::stampTextureAsset)
        .Field("rtWidth", &IndentDraw::rtWidth)
        .Field("rtHeight", &IndentDraw::rtHeight)
        .Field("_filtermode", &IndentDraw::_filtermode)
        .Field("_textureWrapMode", &IndentDraw::_textureWrapMode)
        .Field("stWidth", &IndentDraw::stWidth)
        .Field("stHeight", &IndentDraw::stHeight)
        .Field("mat", &IndentDraw::mat)
        .Field("_prevMousePosition", &IndentDraw::_prevMousePosition)
        .Field("_mouseDrag", &IndentDraw::_mouseDrag)
        .Field("test_Raycast", &IndentDraw::test_Raycast)
        .Field("meshCollider", &IndentDraw::meshCollider)
        .Field("cameraMain", &IndentDraw::cameraMain)
        .Method("CreateRT", &IndentDraw::CreateRT)
        .Method("CreateStumpTex", &IndentDraw::CreateStumpTex)
        .Method("DrawAt", &IndentDraw::DrawAt)
        .Method("SaveRT", &IndentDraw::SaveRT)
        .Method("LoadRT", &IndentDraw::LoadRT);
}

// The device, the textures it made, the stamp material and lastStamp are left out: a copy that
// held the same handles would destroy the original's textures. It gets its own from CreateRT.
IndentDraw::IndentDraw(const IndentDraw& other)
    : engine::Component(other),
      texture(other.texture),
      rtWidth(other.rtWidth),
      rtHeight(other.rtHeight),
      _filtermode(other._filtermode),
      _textureWrapMode(other._textureWrapMode),
      stWidth(other.stWidth),
      stHeight(other.stHeight),
      mat(other.mat),
      _prevMousePosition(other._prevMousePosition),
      _mouseDrag(other._mouseDrag),
      test_Raycast(other.test_Raycast),
      newMesh(other.newMesh),
      meshCollider(other.meshCollider),
      cameraMain(other.cameraMain),
      stampTextureAsset(other.stampTextureAsset) {}

// Repeats the call in OnDestroy for an object that never got one; after a first release the device
// is null and this returns at once.
IndentDraw::~IndentDraw() { ReleaseDevice(); }

void IndentDraw::Awake() {
    if (GrassController* controller = engine::FindObjectOfType<GrassController>(true)) controller->SetIndentDraw(this);
}

void IndentDraw::Start() { CreateRT(); }

void IndentDraw::Update() { HandleDevelopmentKeys(DebugOverlay::IsOpen()); }

// Saving comes before loading, so with both keys down the mask is restored from the copy just made
// and does not change.
void IndentDraw::HandleDevelopmentKeys(bool inspectorOpen) {
    if (!inspectorOpen) return;
    if (engine::Input::GetKey(engine::Key::Space)) SaveRT();
    if (engine::Input::GetKey(engine::Key::W)) LoadRT();
}

void IndentDraw::OnDestroy() { ReleaseDevice(); }

void IndentDraw::ReleaseDevice() {
    // The device goes with its render module; only a live one is asked.
    engine::RenderModule* module = engine::RenderModule::Current();
    // A device that is not the current module's is forgotten without a call through it, since the
    // pointer may no longer lead to anything.
    if (device == nullptr || module == nullptr || &module->Device() != device) {
        device = nullptr;
        return;
    }
    for (engine::render::TextureId* id : {&targetTexture, &auxTexture, &_SaveRT, &_ST}) {
        device->DestroyTexture(*id);
        *id = {};
    }
    // Only cleared, not destroyed: it is either the same handle as _ST, already destroyed above,
    // or a texture that belongs to the render module.
    stampTexture = {};
    device = nullptr;
}

// Puts the mask back to its first state, the initial texture or black, as CreateRT does, but keeps
// the textures, so the material's binding stays good.
void IndentDraw::ResetMask() {
    engine::RenderModule* module = engine::RenderModule::Current();
    if (device == nullptr || module == nullptr || !targetTexture.IsValid()) return;
    // The stamps are gone from the mask, so the next one must be drawn even on the same pixel.
    lastStamp.valid = false;
    if (const engine::TextureAsset* initial = texture.Get()) {
        device->Copy(module->TextureFor(*initial), targetTexture);
    } else {
        device->Clear(targetTexture, {0.0f, 0.0f, 0.0f, 1.0f});
    }
}

// Both checks come before the release, so a call that fails them leaves an existing mask in use.
// One that passes starts over, and on a live device the saved snapshot goes with the old mask.
void IndentDraw::CreateRT() {
    engine::RenderModule* module = engine::RenderModule::Current();
    if (module == nullptr) {
        engine::Log::Error("IndentDraw on \"{}\": no render module, so no mask", GetGameObject()->GetName());
        return;
    }
    if (rtWidth <= 0 || rtHeight <= 0) {
        engine::Log::Error("IndentDraw on \"{}\": mask size {}x{} is not positive", GetGameObject()->GetName(), rtWidth,
                           rtHeight);
        return;
    }
    // Must run while `device` still names the old owner of the textures, before the line that
    // replaces it.
    ReleaseDevice();
    lastStamp.valid = false;
    device = &module->Device();
    using engine::render::FilterMode;
    using engine::render::PixelFormat;
    using engine::render::WrapMode;
    targetTexture =
        device->CreateRenderTarget({rtWidth, rtHeight, PixelFormat::R8, false, FilterMode::Bilinear, WrapMode::Clamp});
    // Read texel for texel at the stamp's pixel centres: point sampling keeps that exact.
    auxTexture =
        device->CreateRenderTarget({rtWidth, rtHeight, PixelFormat::R8, false, FilterMode::Point, WrapMode::Clamp});

    // The mask has a new handle after each CreateRT, so the material has to be given it again.
    if (auto* renderer = GetGameObject()->GetComponent<engine::MeshRenderer>()) {
        renderer->GetMaterial().SetTexture(Stamp().indentmap, targetTexture);
    }
    if (const engine::TextureAsset* initial = texture.Get()) {
        device->Copy(module->TextureFor(*initial), targetTexture);
    } else {
        device->Clear(targetTexture, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    // Gives the whole copy defined contents; DrawAt later refreshes only the part under each
    // stamp.
    device->Clear(auxTexture, {0.0f, 0.0f, 0.0f, 1.0f});

    const engine::MaterialAsset* stampAsset = mat.Get();
    // A copy of the material, because DrawAt writes this surface's textures and coordinates into
    // it; on a shared one, surfaces would overwrite each other's values.
    stampMaterial = std::make_shared<engine::render::Material>(
        stampAsset != nullptr ? *module->MaterialFor(stampAsset)
                              : engine::render::Material(module->ShaderFor("IndentStamp"), "IndentStamp"));
    if (const engine::TextureAsset* stamp = stampTextureAsset.Get()) stampTexture = module->TextureFor(*stamp);
    // The built-in stamp keeps the brighter of mask and disc, so pressing it
    // twice on one pixel changes nothing; another material may not.
    const engine::render::Shader* stampShader = stampMaterial->GetShader().get();
    // Decided by the shader's name, so a material set in `mat` that uses this shader also counts.
    idempotentStamp = stampShader != nullptr && stampShader->Name() == "IndentStamp";
    cameraMain = engine::Camera::Main();
}

// The stamp is square: stWidth gives both sides and stHeight is not used. No pixel data is passed;
// DrawAt takes the stamp's size from this texture.
void IndentDraw::CreateStumpTex() {
    engine::Log::Info("{}", stWidth);
    if (device == nullptr) return;
    // Only the newest stamp is kept.
    device->DestroyTexture(_ST);
    _ST = {};
    // A width of zero or less makes no texture and leaves the stamp handle empty.
    if (stWidth > 0) {
        _ST = device->CreateTexture(
            {stWidth, stWidth, engine::render::PixelFormat::RGBA8, _filtermode, _textureWrapMode}, {});
    }
    // From now on this replaces the stamp taken from the asset.
    stampTexture = _ST;
}

// x and y are the stamp's centre in mask pixels, with y counted from the bottom edge.
void IndentDraw::DrawAt(float x, float y, float /*alpha*/) {
    if (device == nullptr || !targetTexture.IsValid() || !stampMaterial) return;
    const auto stampDesc = device->Describe(stampTexture);
    if (!stampDesc) return;
    const float W = static_cast<float>(rtWidth), H = static_cast<float>(rtHeight);
    // Taken from the texture and not from stWidth, as a stamp from an asset can have another size,
    // or not be square.
    const float sw = static_cast<float>(stampDesc->width), sh = static_cast<float>(stampDesc->height);

    // Rounding the centre keeps the stamp on the pixel grid and lets lastStamp compare exact
    // values.
    const float rx = RoundHalfEven(x), ry = RoundHalfEven(y);
    // A roller that has not moved a pixel since its last stamp would press
    // the same disc again.
    if (idempotentStamp && lastStamp.valid && lastStamp.x == rx && lastStamp.y == ry &&
        lastStamp.texture == stampTexture)
        return;
    lastStamp = {rx, ry, stampTexture, true};
    // In the mask's top-down pixel space (y grows downward).
    const float left = rx - sw * 0.5f;
    // With H 100, ry 30 and a stamp 24 high, top is 70 - 12 = 58 and bottom is 100 - 58 - 24 = 18,
    // so the stamp covers 18 to 42 from the bottom.
    const float top = (H - ry) - sh * 0.5f;
    const float bottom = H - top - sh;  // the same rectangle, bottom-up

    // Only the pixels the stamp can cover are copied, so the cost follows
    // the stamp, not the mask.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    // Floor and ceil take in pixels that are partly covered: with rx 50 and width 33 the stamp
    // runs from 33.5 to 66.5, so columns 33 to 66 are copied.
    const int x1 = std::min(rtWidth, static_cast<int>(std::ceil(left + sw)));
    // Rows are counted from the bottom here, as in the quad drawn below.
    const int y0 = std::max(0, static_cast<int>(std::floor(bottom)));
    const int y1 = std::min(rtHeight, static_cast<int>(std::ceil(bottom + sh)));

    stampMaterial->SetTexture(Stamp().mainTex, stampTexture);
    // The stamp's rectangle as fractions of the mask: left, bottom, width, height. In the example
    // above, 1 - 0.58 - 0.24 gives 0.18, which is bottom / H.
    stampMaterial->SetVector(Stamp().sourceTexCoords, {left / W, 1.0f - top / H - sh / H, sw / W, sh / H});
    stampMaterial->SetTexture(Stamp().surfaceTex, auxTexture);
    if (x0 >= x1 || y0 >= y1) return;  // wholly outside: clipped away
    // Has to happen before the draw: the stamp material reads the old mask from auxTexture while
    // targetTexture is being written.
    device->CopyRegion(targetTexture, auxTexture, {x0, y0, x1 - x0, y1 - y0});

    // The quad keeps its full size even where it hangs over the edge; only the copy is cut to the
    // mask.
    const engine::render::Quad quad{{left, bottom, sw, sh}};
    const engine::render::GlobalShaderValues* globals = nullptr;
    if (engine::RenderModule* module = engine::RenderModule::Current()) globals = &module->GetRenderer().Globals();
    // Opaque drawing replaces the pixels, so mixing with the old mask is left to the stamp
    // material, which has it as _SurfaceTex.
    device->DrawQuads(targetTexture, {stampTexture, engine::render::BlendMode::Opaque, stampMaterial.get(), globals},
                      std::span<const engine::render::Quad>(&quad, 1));
}

// Hits on other objects are ignored, because their texture coordinates say nothing about this
// mask. On a mask 512 wide, a coordinate of 0.5 becomes pixel 256.
void IndentDraw::IndentAt(const engine::RaycastHit& hit) {
    if (hit.collider == nullptr || hit.collider->GetGameObject() != GetGameObject()) return;
    DrawAt(hit.textureCoord.x * static_cast<float>(rtWidth), hit.textureCoord.y * static_cast<float>(rtHeight), 0.0f);
}

// The snapshot is made at the first save: a mask's worth of memory that
// only a developer at the inspector uses.
void IndentDraw::SaveRT() {
    if (device == nullptr || !targetTexture.IsValid()) return;
    if (!_SaveRT.IsValid()) {
        _SaveRT = device->CreateRenderTarget({rtWidth, rtHeight, engine::render::PixelFormat::R8, false,
                                              engine::render::FilterMode::Point, engine::render::WrapMode::Clamp});
    }
    // There is one snapshot, so each save replaces the last.
    device->Copy(targetTexture, _SaveRT);
}

// Before any save the snapshot is the mask as it was made.
void IndentDraw::LoadRT() {
    if (device == nullptr || !targetTexture.IsValid()) return;
    if (!_SaveRT.IsValid()) {
        ResetMask();
        return;
    }
    // The restored mask may lack the last stamp, so DrawAt must not skip it as a repeat.
    lastStamp.valid = false;
    device->Copy(_SaveRT, targetTexture);
}
