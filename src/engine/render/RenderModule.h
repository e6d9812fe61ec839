#pragma once

// The renderer's place in the frame: an engine module that owns the
// graphics device, the renderer, the shader library and the font, and in its
// Render hook draws the scene and then the UI:
//   1. every enabled MeshRenderer and ParticleSystemComponent on an active
//      object (the components keep registries; nothing walks the scene),
//      with its world matrix and its object's layer;
//   2. every enabled camera in ascending depth (Camera.h), lit by the first
//      enabled Light; with no camera the output is cleared to black;
//   3. the UI system's draw list through the UI pass (UiBatcher);
//   4. the screen resolved into the window (GraphicsDevice::ResolveScreen).
// On the null device (headless) the same work runs and nothing is
// presented; render targets are CPU images, so code that draws into them
// works and can be checked. Presenting (swapping the window's buffers) is
// the app's, after the frame.
//
// Lifetime: one module at a time is current (the last one made). It must
// outlive the UI system's use of its font metrics (SetUi(nullptr) or destroy
// the module after the UI system is done). Destroying it makes every mesh
// renderer let go of its device resources, so its order against the scene
// does not matter; a later module takes them up again.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/UiBatcher.h"
#include "engine/render/UiFontMetrics.h"

namespace engine {

class Camera;
class MaterialAsset;
class TextureAsset;
class UiSystem;

struct RenderModuleSettings {
    std::filesystem::path shaderDirectory = render::ShaderLibrary::DefaultDirectory();
    // Where texture assets' files are; empty: the build's asset folder.
    std::filesystem::path assetDirectory;
    render::FontSettings font;
    // Without a font the UI draws nothing and lays text out with fallback
    // metrics; a GPU device needs one unless this is set.
    bool fontOptional = false;
};

class RenderModule final : public EngineModule, private UiResources {
public:
    // Takes the device. Fails when the built-in shaders cannot be built, or
    // when no font can be loaded (unless the device is the null device or
    // the font is optional).
    [[nodiscard]] static render::Result<std::unique_ptr<RenderModule>> Create(
        std::unique_ptr<render::GraphicsDevice> device, const RenderModuleSettings& settings = {});
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    // The module made last that is still alive, or null.
    static RenderModule* Current();

    render::GraphicsDevice& Device() { return *device; }
    render::Renderer& GetRenderer() { return *renderer; }
    render::ShaderLibrary& Shaders() { return *shaders; }
    // Null when none could be loaded.
    const render::Font* GetFont() const { return font.get(); }
    // The UI toolkit's metrics over the font; null without a font.
    const IFontMetrics* FontMetrics() const { return fontMetrics.get(); }

    // The UI drawn over the scene; it gets this module's font metrics.
    // Not owned. Null: no UI.
    void SetUi(UiSystem* uiSystem);

    // Draws into this render target instead of the window; none: the window.
    void SetOutputTarget(render::TextureId target) { output = target; }
    render::TextureId OutputTarget() const { return output; }
    // Pixels of what the frame is drawn into.
    glm::ivec2 OutputSize() const;

    // The shared material of an asset (one per asset, made on first use);
    // null gives the module's white lit material.
    std::shared_ptr<render::Material> MaterialFor(const MaterialAsset* asset);
    // The same asset as a UI material override: no depth test or write, both
    // faces, alpha-blended unless the asset names another blend, with the
    // "Quad" shader unless it names one other than "Lit" and "Unlit" (the
    // mesh shaders cannot draw free quads).
    std::shared_ptr<render::Material> UiMaterialFor(const MaterialAsset& asset);
    // "Lit", "Unlit", "Quad" or a shader of the shader folder. An unknown or
    // broken shader is logged once and stands in as "Lit".
    std::shared_ptr<const render::Shader> ShaderFor(std::string_view name);
    // The device texture of an asset: its own device texture, or its file
    // uploaded on first use. None (logged once) when the file cannot be read.
    render::TextureId TextureFor(const TextureAsset& asset);

    // What the last Render drew.
    const render::RenderStats& LastFrameStats() const { return stats; }
    // UI quads of the last Render.
    int LastUiQuads() const { return batcher.QuadCount(); }

    // Draws the frame (the engine calls it after the late frame pass).
    void Render() override;
    // A frame of its own for while the first scene loads: the background
    // colour with the title across the middle and a line under it, in the
    // UI's font. Flat, so it costs no 3D surface; presenting it is the app's.
    void DrawLoadingScreen(std::string_view title, std::string_view line, const glm::vec4& background);

private:
    RenderModule() = default;

    render::TextureId UiTexture(const Object& texture) override;
    const render::Material* UiMaterial(const Object& material) override;
    void SubmitScene();
    void RenderCameras();

    std::unique_ptr<render::GraphicsDevice> device;
    std::unique_ptr<render::ShaderLibrary> shaders;
    std::unique_ptr<render::Renderer> renderer;
    std::unique_ptr<render::Font> font;
    std::unique_ptr<UiFontMetrics> fontMetrics;
    std::filesystem::path assetDirectory;

    std::shared_ptr<render::Material> defaultMaterial;
    std::unordered_map<uint64_t, std::shared_ptr<render::Material>> materials;  // by asset instance id
    std::unordered_map<uint64_t, std::shared_ptr<render::Material>> uiMaterials;
    std::unordered_map<uint64_t, render::TextureId> textures;  // by asset instance id
    std::unordered_map<std::string, std::shared_ptr<const render::Shader>> shaderCache;

    UiSystem* ui = nullptr;
    UiBatcher batcher;
    render::TextureId output{};
    std::vector<Camera*> cameraOrder;
    render::RenderStats stats;
    RenderModule* previous = nullptr;
};

}  // namespace engine
