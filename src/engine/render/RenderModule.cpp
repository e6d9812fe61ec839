/*
 * Builds the rendering stack, turns assets into device objects and draws the frame. Render submits
 * meshes and particles once, lets each enabled camera draw them, then puts the UI on top and
 * resolves the screen. Materials, shaders and textures are made on first request and cached until
 * the module is destroyed, which is what keeps the raw pointers handed to the renderer and the UI
 * valid. Teardown order matters, because these objects depend on the renderer and the device.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cstring>

#include <stb/stb_image.h>

#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/TransformChangeQueue.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
RenderModule* currentRender = nullptr;
}  // namespace

render::Result<std::unique_ptr<RenderModule>> RenderModule::Create(std::unique_ptr<render::GraphicsDevice> device,
                                                                   const RenderModuleSettings& settings) {
    using R = render::Result<std::unique_ptr<RenderModule>>;
    if (!device) return R::Fail("the render module needs a graphics device");
    std::unique_ptr<RenderModule> m(new RenderModule());
    m->device = std::move(device);
    m->shaders = std::make_unique<render::ShaderLibrary>(*m->device, settings.shaderDirectory);
    auto renderer = render::Renderer::Create(*m->device, *m->shaders);
    if (!renderer) return R::Fail(renderer.Error());
    m->renderer = std::move(renderer.Value());
    auto font = render::Font::Load(*m->device, settings.font);
    if (font) {
        m->font = std::move(font.Value());
        m->fontMetrics = std::make_unique<UiFontMetrics>(*m->font);
    } else if (m->device->IsNull() || settings.fontOptional) {
        Log::Info("no UI font ({}); text is laid out with fallback metrics", font.Error());
    } else {
        return R::Fail(font.Error());
    }
    // Stays empty when neither the settings nor the build names a folder; texture files are then
    // looked up relative to the working directory.
    m->assetDirectory = settings.assetDirectory;
#ifdef VERDANT_DEFAULT_ASSET_DIR
    if (m->assetDirectory.empty()) m->assetDirectory = VERDANT_DEFAULT_ASSET_DIR;
#endif
    m->defaultMaterial = std::make_shared<render::Material>(m->renderer->LitShader(), "Default");
    // Up to eight cameras can be sorted without the list allocating during a frame.
    m->cameraOrder.reserve(8);
    // Done last, so a Create that fails earlier leaves the current module as it was.
    m->previous = currentRender;
    currentRender = m.get();
    return R::Ok(std::move(m));
}

// Goes from users to providers. The UI system drops its pointer to the font metrics before they
// are freed, mesh renderers let go of draws kept by this renderer while it still exists, and the
// device goes last because everything else was made with it.
RenderModule::~RenderModule() {
    if (ui) ui->SetFontMetrics(nullptr);
    for (MeshRenderer* r : MeshRenderer::AllInstances()) r->ReleaseDeviceResources();
    materials.clear();
    uiMaterials.clear();
    defaultMaterial.reset();
    shaderCache.clear();
    // Holds only what TextureFor cached. An asset's own device texture never enters this map, so
    // it is not destroyed here.
    for (auto& [id, texture] : textures) device->DestroyTexture(texture);
    textures.clear();
    fontMetrics.reset();
    font.reset();
    renderer.reset();
    shaders.reset();
    device.reset();
    // A module destroyed while a newer one is current leaves the pointer alone.
    if (currentRender == this) currentRender = previous;
}

RenderModule* RenderModule::Current() { return currentRender; }

void RenderModule::SetUi(UiSystem* uiSystem) {
    // The UI system being replaced must not keep metrics this module will free.
    if (ui && ui != uiSystem) ui->SetFontMetrics(nullptr);
    ui = uiSystem;
    if (ui) ui->SetFontMetrics(fontMetrics.get());
}

// Falls back to the window's size when no target is set or the device cannot describe it.
glm::ivec2 RenderModule::OutputSize() const {
    if (output.IsValid()) {
        if (auto desc = device->Describe(output)) return {desc->width, desc->height};
    }
    return device->ScreenSize();
}

std::shared_ptr<render::Material> RenderModule::MaterialFor(const MaterialAsset* asset) {
    if (!asset) return defaultMaterial;
    if (auto it = materials.find(asset->InstanceId()); it != materials.end()) return it->second;
    auto material =
        asset->CreateMaterial(ShaderFor(asset->shader), [this](const TextureAsset& t) { return TextureFor(t); });
    materials.emplace(asset->InstanceId(), material);
    return material;
}

// Cached apart from MaterialFor because the calls below change the material itself: sharing one
// would take depth testing and culling away from meshes that use the same asset.
std::shared_ptr<render::Material> RenderModule::UiMaterialFor(const MaterialAsset& asset) {
    if (auto it = uiMaterials.find(asset.InstanceId()); it != uiMaterials.end()) return it->second;
    const bool meshShader = asset.shader == "Lit" || asset.shader == "Unlit";
    auto material = asset.CreateMaterial(ShaderFor(meshShader ? std::string_view("Quad") : asset.shader),
                                         [this](const TextureAsset& t) { return TextureFor(t); });
    // Only Opaque is replaced; Additive and Max stay as the asset has them.
    if (asset.blend == render::BlendMode::Opaque) material->SetBlend(render::BlendMode::Alpha);
    material->SetDepthTest(false);
    material->SetDepthWrite(false);
    material->SetCull(render::CullMode::None);
    uiMaterials.emplace(asset.InstanceId(), material);
    return material;
}

// The three built-in names are answered first, so a file of the same name in the shader folder is
// not reached through here.
std::shared_ptr<const render::Shader> RenderModule::ShaderFor(std::string_view name) {
    if (name == "Lit") return renderer->LitShader();
    if (name == "Unlit") return renderer->UnlitShader();
    if (name == "Quad") return renderer->QuadShader();
    const std::string key(name);
    if (auto it = shaderCache.find(key); it != shaderCache.end()) return it->second;
    std::shared_ptr<const render::Shader> shader;
    if (auto loaded = shaders->Load(name)) {
        shader = loaded.Value();
    } else {
        Log::Error("shader \"{}\": {}; drawing with \"Lit\" instead", key, loaded.Error());
        shader = renderer->LitShader();
    }
    shaderCache.emplace(key, shader);
    return shader;
}

render::TextureId RenderModule::TextureFor(const TextureAsset& asset) {
    // Checked before the cache on each call, so an asset that gains its own device texture later
    // switches to it.
    if (asset.GetDeviceTexture().IsValid()) return asset.GetDeviceTexture();
    if (auto it = textures.find(asset.InstanceId()); it != textures.end()) return it->second;
    render::TextureId id{};
    const std::filesystem::path path = assetDirectory / asset.file;
    // The load below asks for four channels, so stb_image delivers RGBA whatever count the file
    // has and reports in channels. The stride and the RGBA8 format rely on that.
    int w = 0, h = 0, channels = 0;
    if (asset.file.empty()) {
        Log::Error("texture \"{}\" names no file", asset.AssetId());
    } else if (stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4)) {
        // Files run top row first; textures keep the bottom row first.
        const size_t stride = static_cast<size_t>(w) * 4;
        std::vector<std::uint8_t> rows(stride * static_cast<size_t>(h));
        // For a 2 x 3 image the stride is 8 bytes: file row 0 goes to byte 16, row 1 to byte 8 and
        // row 2 to byte 0.
        for (int y = 0; y < h; ++y)
            std::memcpy(rows.data() + static_cast<size_t>(h - 1 - y) * stride, pixels + static_cast<size_t>(y) * stride,
                        stride);
        stbi_image_free(pixels);
        id = device->CreateTexture({w, h, render::PixelFormat::RGBA8, asset.filter, asset.wrap}, rows);
    } else {
        Log::Error("texture \"{}\": cannot read image {}: {}", asset.AssetId(), path.string(), stbi_failure_reason());
    }
    // A failed load is stored as an invalid id, so the file is not tried again and the error is
    // not repeated every frame.
    textures.emplace(asset.InstanceId(), id);
    return id;
}

// The UI passes plain objects; one that is not a TextureAsset gives an invalid id instead of an
// error.
render::TextureId RenderModule::UiTexture(const Object& texture) {
    if (const auto* asset = dynamic_cast<const TextureAsset*>(&texture)) return TextureFor(*asset);
    return {};
}

// The raw pointer outlives the temporary shared_ptr because uiMaterials holds another reference.
const render::Material* RenderModule::UiMaterial(const Object& material) {
    if (const auto* asset = dynamic_cast<const MaterialAsset*>(&material)) return UiMaterialFor(*asset).get();
    return nullptr;
}

// Moved renderers are made loose before the loose list is walked, so no kept draw goes on showing
// an old matrix. The reservation adds a quarter to spare: 100 renderers ask for room for 125, and
// the next request comes only when the count exceeds the capacity.
void RenderModule::SubmitScene() {
    // Room for every renderer there is to be kept: keeping and letting go in
    // play allocates nothing (pooled objects are made before they show).
    if (MeshRenderer::AllInstances().size() > renderer->StaticCapacity())
        renderer->ReserveStatic(MeshRenderer::AllInstances().size() + MeshRenderer::AllInstances().size() / 4);
    // Renderers under a transform that moved (or whose object changed layer)
    // are loose again.
    TransformChangeQueue& moves = MeshRenderer::Moves();
    for (Transform* t : moves.Pending()) {
        for (const auto& component : t->GetGameObject()->Components())
            if (component->GetRole() == Component::Role::MeshRenderer)
                static_cast<MeshRenderer*>(component.get())->NoteChanged();
    }
    // Without this the same renderers would be made loose again every frame.
    moves.Clear();
    // Only the loose ones are looked at; one unchanged long enough is kept
    // by the renderer from now on (and leaves the list, hence no ++i).
    for (std::size_t i = 0; i < MeshRenderer::Loose().size();) {
        // The list is read afresh on each pass because Keep can remove the entry at i, which puts
        // another renderer there or ends the loop.
        MeshRenderer* r = MeshRenderer::Loose()[i];
        render::Mesh* mesh = r->DrawMesh();
        if (!mesh) {
            ++i;
            continue;
        }
        const render::Material* material = r->DrawMaterial();
        if (!material || !material->GetShader()) {
            // Fetches the material through this module on first need; the pointer has to be read
            // again afterwards.
            r->ResolveMaterial(this);
            material = r->DrawMaterial();
        }
        const GameObject* go = r->GetGameObject();
        const render::MeshDraw draw{mesh, material, r->GetTransform()->LocalToWorldMatrix(),
                                    static_cast<std::uint32_t>(go->GetLayer())};
        // QuietFrame stands first so that it runs for each loose renderer with a mesh, whatever
        // its material. Transparent materials are never kept and are submitted anew every frame.
        if (r->QuietFrame() && material && material->GetShader() && !material->IsTransparent()) {
            r->Keep(*renderer, draw);
            // If the draw was not kept, it falls through to Submit, so the mesh does not drop out
            // for this frame.
            if (r->IsKept()) continue;
        }
        renderer->Submit(draw);
        ++i;
    }
    for (ParticleSystemComponent* p : ParticleSystemComponent::AllEnabled()) {
        if (p->System().Particles().empty()) continue;
        const MaterialAsset* asset = p->GetMaterialAsset().Get();
        // Null is passed on rather than given to MaterialFor, which would answer with the white
        // lit material instead of letting the renderer use its particle default.
        renderer->SubmitParticles(p->System(), asset ? MaterialFor(asset).get() : nullptr,
                                  static_cast<std::uint32_t>(p->GetGameObject()->GetLayer()));
    }
}

void RenderModule::RenderCameras() {
    // Sorts a copy, so the shared list of enabled cameras keeps its order.
    cameraOrder.assign(Camera::AllEnabled().begin(), Camera::AllEnabled().end());
    // Not stable_sort: that one takes a buffer from the heap every frame.
    std::sort(cameraOrder.begin(), cameraOrder.end(), [](const Camera* a, const Camera* b) {
        // The enable sequence settles equal depths, so the order is the same every frame although
        // std::sort is not stable. Depths 0, -1, 0 with sequences 1, 2, 3 are drawn as 2, 1, 3.
        if (a->GetDepth() != b->GetDepth()) return a->GetDepth() < b->GetDepth();
        return a->EnableSequence() < b->EnableSequence();
    });
    if (cameraOrder.empty()) {
        // Otherwise the UI would be drawn over whatever the target held before.
        device->Clear(output, {0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    for (const Camera* camera : cameraOrder) renderer->Render(camera->Data(), output);
}

void RenderModule::Render() {
    const glm::ivec2 size = OutputSize();
    // Set before anything is drawn, so Screen reports the size of the real output, even when that
    // is a render target.
    Screen::SetSize(size.x, size.y);
    renderer->BeginFrame();
    if (Engine* engine = Engine::CurrentOrNull()) renderer->SetTime(static_cast<float>(engine->GetTime().time));
    const auto lights = Light::AllEnabled();
    renderer->SetLight(lights.empty() ? render::DirectionalLight{} : lights.front()->Data());

    SubmitScene();
    RenderCameras();
    if (ui) {
        // The batcher gets this module as its UiResources, which is how UiTexture and UiMaterial
        // come to be called. The font may be null here.
        batcher.Submit(ui->DrawList().Items(), font.get(), *this, *renderer);
        renderer->RenderUi(output);
    }
    // Read after the UI pass so that its work is counted too.
    stats = renderer->Stats();
    device->ResolveScreen();
}

}  // namespace engine

namespace engine {

// A complete frame from BeginFrame to ResolveScreen that touches neither cameras nor scene.
// Without a font only the background appears.
void RenderModule::DrawLoadingScreen(std::string_view title, std::string_view line, const glm::vec4& background) {
    const glm::ivec2 size = OutputSize();
    renderer->BeginFrame();
    device->Clear(output, background);
    if (font) {
        const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
        // The tighter side decides: 1920 x 1080 gives min(307.2, 97.2) = 97.2 and a line of about
        // 31.1, while 720 x 1600 is limited by its width to 115.2.
        const float titleSize = std::min(w * 0.16f, h * 0.09f);
        const float lineSize = titleSize * 0.32f;
        render::TextStyle style;
        style.align = render::TextAlign::Center;
        style.verticalAlign = render::TextVerticalAlign::Middle;
        std::vector<render::QuadVertex> quads;
        const render::RectF titleRect{0.0f, h * 0.5f, w, titleSize * 1.2f};
        // A soft shadow under the title lifts it off the sky.
        style.size = titleSize;
        style.color = {0.16f, 0.32f, 0.45f, 0.35f};
        const float drop = titleSize * 0.05f;
        // Laid out before the title so that the title covers it. The origin is at the bottom-left,
        // so subtracting from y moves the shadow down.
        font->Layout(title, {titleRect.x + drop, titleRect.y - drop, titleRect.width, titleRect.height}, style, quads);
        style.color = glm::vec4(1.0f);
        font->Layout(title, titleRect, style, quads);
        style.size = lineSize;
        style.color = {1.0f, 1.0f, 1.0f, 0.85f};
        // The box ends 0.4 line sizes below mid-height, where the title's box begins: at height
        // 1080 with a line size of 31.1 it spans about 490 to 528, under a title starting at 540.
        font->Layout(line, {0.0f, h * 0.5f - lineSize * 1.6f, w, lineSize * 1.2f}, style, quads);
        renderer->SubmitUi(quads, font->Atlas());
        renderer->RenderUi(output);
    }
    stats = renderer->Stats();
    device->ResolveScreen();
}

}  // namespace engine
