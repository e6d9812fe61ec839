// One frame of the renderer on offscreen Mesa at the phone's 540 x 960, and
// the ground-mask stamp (a full copy plus one material quad) on both devices.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureAsset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/UiShapes.h"
#include "engine/render/Window.h"

namespace engine::render {
namespace {

using engine::RenderModule;
using engine::RenderModuleSettings;

// A render module (device, renderer, font) made once for the whole run: a
// second GL context per benchmark would measure context creation, and every
// benchmark shares the one device so its GL state cache stays true.
struct BenchContext {
    // Members are destroyed in reverse order, so a context would give up the module, and the
    // device inside it, before the window that device was created on. Keep the window declared
    // first.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderModule> module;
    // These three pointers are borrowed from the module and stay null if Finish is not reached or
    // fails to create one, so callers must test error before using them.
    GraphicsDevice* device = nullptr;
    Renderer* renderer = nullptr;
    const Font* font = nullptr;
    // Empty means the context is usable; otherwise it holds the message each benchmark passes to
    // SkipWithError.
    std::string error;

    // Takes ownership of the device and hands it on to the module, then caches raw pointers into
    // that module. They stay valid because module is not replaced afterwards.
    void Finish(std::unique_ptr<GraphicsDevice> made) {
        RenderModuleSettings settings;
        settings.shaderDirectory = std::filesystem::path(VERDANT_BENCH_ASSET_DIR) / "shaders";
        auto m = RenderModule::Create(std::move(made), settings);
        if (!m) {
            error = m.Error();
            return;
        }
        module = std::move(m.Value());
        device = &module->Device();
        renderer = &module->GetRenderer();
        font = module->GetFont();
        if (font == nullptr) error = "no font";
    }

    // The function-local static runs the lambda once, on first use, and keeps its result even on
    // failure. Later benchmarks then skip with the same error instead of trying again. The context
    // is not deleted, so no GL teardown happens during static destruction.
    static BenchContext& Gl() {
        static BenchContext* b = [] {
            auto* c = new BenchContext();
            // The last argument 0 leaves a value already in the environment alone. This has to
            // come before the window is opened, because SDL picks its video driver when video
            // starts.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            WindowSettings settings;
            settings.offscreen = true;
            auto w = Window::Open(settings);
            if (!w) {
                c->error = w.Error();
                return c;
            }
            c->window = std::move(w.Value());
            auto d = GLDevice::Create(*c->window);
            if (!d) {
                c->error = d.Error();
                return c;
            }
            c->Finish(std::move(d.Value()));
            return c;
        }();
        return *b;
    }

    // Same once-only pattern as Gl(), but without a window or SDL. The null device gets the size
    // 540 x 960, so culling and UI work can be compared with the GL run.
    static BenchContext& Null() {
        static BenchContext* b = [] {
            auto* c = new BenchContext();
            c->Finish(std::make_unique<NullDevice>(glm::ivec2(540, 960)));
            return c;
        }();
        return *b;
    }
};

// Keeps alive what draws refers to by raw pointer. Meshes and materials sit behind smart pointers,
// so their addresses survive vector growth and moving the Scene. The ui list holds four vertices
// per quad. The icon is only an id: whoever builds a Scene must destroy that texture on the
// device.
struct Scene {
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<MeshDraw> draws;
    std::vector<QuadVertex> ui;
    TextureId icon{};
};

// 2,000 meshes in a 50 x 40 field in front of the camera, four shapes and five
// materials (or one material instance each), and 200 UI quads: panels, text,
// circles from the font atlas plus 10 icons of their own texture.
Scene BuildScene(BenchContext& b, bool materialPerObject) {
    Scene s;
    s.meshes.push_back(std::make_unique<Mesh>(MeshPrimitives::Box()));
    s.meshes.push_back(std::make_unique<Mesh>(MeshPrimitives::Sphere(0.5f, 16, 12)));
    s.meshes.push_back(std::make_unique<Mesh>(MeshPrimitives::Cylinder(0.3f, 1.0f, 16)));
    s.meshes.push_back(std::make_unique<Mesh>(MeshPrimitives::Cone(0.4f, 1.0f, 16)));
    // The first four materials are lit and the fifth is unlit; red rises by 0.2 each, from 0 to
    // 0.8, so no two share a colour.
    for (int m = 0; m < 5; ++m) {
        auto mat = std::make_shared<Material>(m < 4 ? b.renderer->LitShader() : b.renderer->UnlitShader());
        mat->SetColor("_Color", {0.2f * static_cast<float>(m), 0.8f, 0.3f, 1.0f});
        s.materials.push_back(mat);
    }
    // The column is i % 50 and the row is i / 50 in integer division. For i = 1234 that is column
    // 34 and row 24, so x = (34 - 25) * 0.8 = 7.2 and z = 24 * 1.5 + 4 = 40.
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i % 50) - 25.0f, z = static_cast<float>(i / 50) * 1.5f;
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), {x * 0.8f, -2.0f, z + 4.0f});
        const Material* mat = s.materials[static_cast<std::size_t>(i % 5)].get();
        // Instances are appended after the five shared materials, so i % 5 still finds the base to
        // instance from. The raw pointer taken from back() stays good when the vector reallocates,
        // since only the shared_ptr moves.
        if (materialPerObject) {
            s.materials.push_back(s.materials[static_cast<std::size_t>(i % 5)]->CreateInstance());
            mat = s.materials.back().get();
        }
        // Shape repeats every 4 objects and material every 5, so the shared materials give 20
        // different pairs of 100 objects each, which is what batching has to work with.
        s.draws.push_back({s.meshes[static_cast<std::size_t>(i % 4)].get(), mat, model});
    }
    const ShapeAtlas& atlas = b.font->Shapes();
    for (int p = 0; p < 10; ++p) {
        const float y = 40.0f + static_cast<float>(p) * 90.0f;
        UiShapes::RoundedRect(s.ui, atlas, {20, y, 500, 70}, 16, {0.1f, 0.1f, 0.1f, 0.8f});  // 7 quads
        UiShapes::Circle(s.ui, atlas, {60, y + 35}, 25, {1, 0.8f, 0.1f, 1});                 // 1
        b.font->Layout("Level 12", {100, y + 10, 400, 50}, {36.0f}, s.ui);                   // 7 glyph quads
    }
    s.ui.resize(190 * 4);  // keep exactly 190 atlas quads
    const std::vector<std::uint8_t> px(16 * 16 * 4, 200);
    s.icon = b.device->CreateTexture({16, 16, PixelFormat::RGBA8}, px);
    return s;
}

void RenderFrames(benchmark::State& state, BenchContext& b, bool materialPerObject) {
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    // Built before the timed loop, so mesh, material and texture creation stay out of the
    // measurement. The benchmark library may call this function several times while it settles the
    // iteration count, and each call builds its own Scene.
    Scene s = BuildScene(b, materialPerObject);
    CameraData camera;
    camera.pose.position = {0.0f, 6.0f, -12.0f};
    camera.pose.rotation = glm::quat(glm::radians(glm::vec3(25.0f, 0.0f, 0.0f)));
    std::vector<QuadVertex> icon(4);
    UiShapes::Quad(icon, {0, 0, 40, 40}, {0, 0, 1, 1}, glm::vec4(1.0f));
    icon.erase(icon.begin(), icon.begin() + 4);
    RenderStats stats;
    for (auto _ : state) {
        Renderer& r = *b.renderer;
        r.BeginFrame();
        for (const MeshDraw& d : s.draws) r.Submit(d);
        // Atlas quads go in on both sides of the icons: 100 before and the other 90 after, at four
        // vertices each. The texture therefore changes twice in submission order. The ui list must
        // hold at least 400 vertices for this split.
        r.SubmitUi(std::span<const QuadVertex>(s.ui).first(100 * 4), b.font->Atlas());
        for (int i = 0; i < 10; ++i) r.SubmitUi(icon, s.icon);  // icons share a texture: one draw
        r.SubmitUi(std::span<const QuadVertex>(s.ui).subspan(100 * 4), b.font->Atlas());
        r.Render(camera);
        r.RenderUi();
        // Waiting inside the loop charges the GPU's work to the frame that caused it. Without it
        // GL could queue the commands, and the time would mostly be that of issuing them.
        b.device->Finish();
        // Read after both Render and RenderUi, so the counters cover meshes and UI. Each frame
        // overwrites the last, so the reported values are those of one frame, not a sum.
        stats = r.Stats();
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["uiDrawCalls"] = stats.uiDrawCalls;
    state.counters["uiQuads"] = stats.uiQuads;
    state.counters["meshesVisible"] = stats.meshesVisible;
    state.counters["triangles"] = stats.triangles;
    // The device outlives this Scene and serves the next benchmark, so the texture would otherwise
    // pile up with each call.
    b.device->DestroyTexture(s.icon);
}

void BM_RenderFrame(benchmark::State& state) { RenderFrames(state, BenchContext::Gl(), false); }
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// Every object with its own material instance: nothing can be instanced.
void BM_RenderFrameMaterialPerObject(benchmark::State& state) { RenderFrames(state, BenchContext::Gl(), true); }
BENCHMARK(BM_RenderFrameMaterialPerObject)->Unit(benchmark::kMillisecond);

// The renderer's own CPU work (culling, sorting, batching) without a GPU, as --headless pays it.
void BM_RenderFrameNull(benchmark::State& state) { RenderFrames(state, BenchContext::Null(), false); }
BENCHMARK(BM_RenderFrameNull)->Unit(benchmark::kMillisecond);

// The same load as scene objects: 2,000 MeshRenderers (four primitives, five
// material assets) and 200 UI elements on a canvas (38 rows of a panel, an
// icon, a label, a badge and a dot, then a toolbar of 10 sprite icons), one
// whole engine frame each: passes, UI layout and draw list, the render
// module's submission from its registries, culling, sorting, batching, GPU.
void RenderScene(benchmark::State& state, BenchContext& b) {
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    // The engine and UI system are new for each call, while the render module is the shared one
    // and outlives them. Everything registered here must therefore be undone at the end of the
    // function.
    Engine engine;
    UiSystem ui;
    engine.AddModule(&ui);
    engine.AddModule(b.module.get());
    b.module->SetUi(&ui);
    ui.SetScreenSize(540, 960);

    GameObject* cameraObject = CreateGameObject("Camera");
    cameraObject->SetTag("MainCamera");
    // Same pose as the camera in RenderFrames, and the objects below use the same grid as
    // BuildScene, so the two benchmarks draw a like view.
    cameraObject->GetTransform()->SetPosition({0.0f, 6.0f, -12.0f});
    cameraObject->GetTransform()->SetEulerAngles({25.0f, 0.0f, 0.0f});
    cameraObject->AddComponent<engine::Camera>();
    CreateGameObject("Sun")->AddComponent<engine::Light>();

    // The renderers get raw pointers to these assets, so the vector has to last until the engine
    // has shut down.
    std::vector<std::unique_ptr<MaterialAsset>> materials;
    for (int m = 0; m < 5; ++m) {
        auto asset = std::make_unique<MaterialAsset>();
        asset->shader = m < 4 ? "Lit" : "Unlit";
        asset->color = {0.2f * static_cast<float>(m), 0.8f, 0.3f, 1.0f};
        materials.push_back(std::move(asset));
    }
    const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Box, engine::PrimitiveShape::Sphere,
                                             engine::PrimitiveShape::Cylinder, engine::PrimitiveShape::Cone};
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i % 50) - 25.0f, z = static_cast<float>(i / 50) * 1.5f;
        GameObject* go = CreateGameObject("Thing");
        go->GetTransform()->SetPosition({x * 0.8f, -2.0f, z + 4.0f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMaterialAsset(materials[static_cast<std::size_t>(i % 5)].get());
        r->SetPrimitive(shapes[i % 4], glm::vec3(1.0f), 0.4f, 1.0f, 16);
    }

    GameObject* canvas = CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // Makes a child of the given parent with both anchors on one point. Returning the object lets
    // a panel become the parent of its own icon, label, badge and dot.
    const auto element = [](GameObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 at) {
        GameObject* go = CreateGameObject("Element", parent->GetTransform());
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return go;
    };
    const auto image = [](GameObject* go, engine::UiShape shape, glm::vec4 color) {
        auto* i = go->AddComponent<engine::Image>();
        i->SetShape(shape);
        i->SetCornerRadius(20.0f);
        i->SetColor(color);
        return i;
    };
    int elements = 0;
    for (int row = 0; row < 38; ++row) {
        // Even rows go to the left column and odd rows to the right, and row / 2 steps downwards.
        // Row 5 gives x = 270 and y = 880 - 2 * 92 = 696. Panels of 520 x 84 on steps of 540 and
        // 92 leave gaps of 20 and 8.
        const glm::vec2 at(row % 2 == 0 ? -270.0f : 270.0f, 880.0f - static_cast<float>(row / 2) * 92.0f);
        GameObject* panel = element(canvas, {0.5f, 0.5f}, {520, 84}, at);
        image(panel, engine::UiShape::RoundedRectangle, {0.1f, 0.1f, 0.1f, 0.8f});
        image(element(panel, {0, 0.5f}, {60, 60}, {45, 0}), engine::UiShape::Circle, {1, 0.8f, 0.1f, 1});
        auto* label = element(panel, {0.5f, 0.5f}, {300, 70}, {0, 0})->AddComponent<engine::Text>();
        label->SetText(fmt::format("Level {}", row + 1));
        label->SetFontSize(40);
        image(element(panel, {1, 0.5f}, {90, 50}, {-70, 0}), engine::UiShape::RoundedRectangle, {0.3f, 0.7f, 0.3f, 1});
        image(element(panel, {1, 0.5f}, {24, 24}, {-20, 0}), engine::UiShape::Circle, {1, 1, 1, 1});
        // Counted by hand: the panel, icon, label, badge and dot. 38 rows make 190, and the
        // toolbar brings it to 200; change this when a row gains or loses an element.
        elements += 5;
    }
    const std::vector<std::uint8_t> texels(16 * 16 * 4, 200);
    // The texture asset and the sprite are locals that the toolbar images point to, so they too
    // must outlast the scene objects.
    engine::TextureAsset iconTexture;
    iconTexture.SetDeviceTexture(b.device->CreateTexture({16, 16, PixelFormat::RGBA8}, texels));
    engine::Sprite iconSprite;
    iconSprite.texture = &iconTexture;
    for (int i = 0; i < 10; ++i) {
        GameObject* icon = element(canvas, {0.5f, 0.0f}, {90, 90}, {-450.0f + static_cast<float>(i) * 100.0f, 70.0f});
        image(icon, engine::UiShape::Rectangle, glm::vec4(1.0f))->SetSprite(&iconSprite);
        ++elements;
    }

    // Three frames run before anything is measured, and the wait after them keeps their GPU work
    // out of the first timed iteration.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);  // starts, first uploads
    b.device->Finish();
    const std::uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        b.device->Finish();
    }
    // Taken straight after the loop, because filling the counters map below allocates by itself.
    // The difference also covers whatever Finish allocates.
    const std::uint64_t allocations = verdant::test::alloc::ProcessCount() - before;
    const RenderStats& stats = b.module->LastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["uiDrawCalls"] = stats.uiDrawCalls;
    state.counters["uiElements"] = elements;
    state.counters["uiQuads"] = stats.uiQuads;
    state.counters["meshesVisible"] = stats.meshesVisible;
    state.counters["opaqueDrawCalls"] = stats.opaqueDrawCalls;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));

    // Order matters. Shutdown comes first, while the modules are still registered and the
    // materials, sprite and texture asset still exist; those locals would be destroyed before the
    // engine's own destructor runs. The shared module must then drop its pointer to the local UI
    // system. The device texture goes last, once no scene uses it.
    engine.Shutdown();
    b.module->SetUi(nullptr);
    engine.RemoveModule(b.module.get());
    engine.RemoveModule(&ui);
    b.device->DestroyTexture(iconTexture.GetDeviceTexture());
}

void BM_RenderFrameScene(benchmark::State& state) { RenderScene(state, BenchContext::Gl()); }
BENCHMARK(BM_RenderFrameScene)->Unit(benchmark::kMillisecond);

// What --headless pays for the same scene: everything but the GPU.
void BM_RenderFrameSceneNull(benchmark::State& state) { RenderScene(state, BenchContext::Null()); }
BENCHMARK(BM_RenderFrameSceneNull)->Unit(benchmark::kMillisecond);

// The mask's per-step work at 512 x 512: copy aside, then one material quad.
void MaskStamps(benchmark::State& state, GraphicsDevice& device, const std::shared_ptr<Shader>& shader) {
    // A draw cannot reliably sample the target it writes to in GL, so the material reads the
    // earlier mask from aux while the quad writes to mask. The copy must precede each draw, or aux
    // would lack the latest stamp.
    const TextureId mask = device.CreateRenderTarget({512, 512, PixelFormat::R8, false, FilterMode::Point});
    const TextureId aux = device.CreateRenderTarget({512, 512, PixelFormat::R8, false, FilterMode::Point});
    const TextureId stamp = device.CreateTexture({33, 33, PixelFormat::RGBA8}, {});
    Material mat(shader);
    mat.SetTexture("_SurfaceTex", aux);
    float x = 100.0f;
    for (auto _ : state) {
        device.Copy(mask, aux);
        // The centre moves one pixel per step from 100 to 401 and then returns to 100. The quad
        // spans 83.5 to 417.5 at most, so it stays inside the 512 mask and each stamp covers the
        // same area.
        x = x > 400.0f ? 100.0f : x + 1.0f;
        const Quad q{{x - 16.5f, 250.0f - 16.5f, 33.0f, 33.0f}};
        // Offset in xy and scale in zw, which turn the quad's own 0 to 1 coordinates into mask
        // coordinates. At x = 101 the offset is 84.5 / 512, about 0.165, and the scale is 33 /
        // 512, about 0.064.
        mat.SetVector("_SourceTexCoords", {q.rect.x / 512.0f, q.rect.y / 512.0f, 33.0f / 512.0f, 33.0f / 512.0f});
        device.DrawQuads(mask, {stamp, BlendMode::Opaque, &mat}, std::span<const Quad>(&q, 1));
    }
    // This wait lies outside the timed loop, unlike the one in RenderFrames. It drains the queued
    // work before the textures go and a shared device passes to the next benchmark.
    device.Finish();
    device.DestroyTexture(mask);
    device.DestroyTexture(aux);
    device.DestroyTexture(stamp);
}

void BM_MaskStampGl(benchmark::State& state) {
    BenchContext& b = BenchContext::Gl();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    MaskStamps(state, *b.device, b.renderer->QuadShader());
}
BENCHMARK(BM_MaskStampGl)->Unit(benchmark::kMicrosecond);

void BM_MaskStampNull(benchmark::State& state) {
    // Has its own device and shader library instead of the shared null context, so the CPU
    // fragment set below does not reach the shaders other benchmarks use.
    NullDevice device;
    ShaderLibrary shaders(device);
    auto quad = shaders.Load("Quad");
    if (!quad) {
        state.SkipWithError(quad.Error().c_str());
        return;
    }
    // Being static, the ids are looked up once and can be used in the lambda without a capture.
    static const PropertyId surface = PropertyId::Of("_SurfaceTex"), coords = PropertyId::Of("_SourceTexCoords");
    // Does on the CPU what the quad's fragment step does per pixel. It maps the quad coordinate
    // into the mask copy: with the centre at x = 101, in.uv.x = 0.5 gives (84.5 + 16.5) / 512,
    // which is pixel 101 again.
    quad.Value()->SetCpuFragment([](const CpuFragmentInput& in) {
        const glm::vec4 c = in.inputs->Vector(coords);
        const float before = in.inputs->Sample(surface, {c.x + in.uv.x * c.z, c.y + in.uv.y * c.w}).r;
        // The maximum lets stamps add up without erasing earlier ones. Inside the circle of radius
        // 0.5 the result is 1; a corner lies about 0.707 from the centre, so it keeps the value it
        // had.
        return glm::vec4(std::max(before, glm::length(in.uv - glm::vec2(0.5f)) <= 0.5f ? 1.0f : 0.0f), 0, 0, 1);
    });
    MaskStamps(state, device, quad.Value());
}
BENCHMARK(BM_MaskStampNull)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine::render
