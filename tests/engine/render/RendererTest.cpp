// Sorting, batching and culling, counted on the null device (the renderer
// issues the same draws whatever the device).
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "support/CountingAllocator.h"

namespace engine::render {
namespace {

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = Renderer::Create(device, shaders);
        ASSERT_TRUE(r) << r.Error();
        renderer = std::move(r.Value());
        camera.pose.position = {0, 0, -10};
    }
    std::shared_ptr<Material> Make(BlendMode blend = BlendMode::Opaque) {
        auto m = std::make_shared<Material>(renderer->UnlitShader());
        m->SetBlend(blend);
        return m;
    }
    static glm::mat4 At(float x, float y, float z) { return glm::translate(glm::mat4(1.0f), {x, y, z}); }

    NullDevice device{{540, 960}};
    ShaderLibrary shaders{device};
    std::unique_ptr<Renderer> renderer;
    CameraData camera;
};

TEST_F(RendererTest, EqualMeshesWithOneMaterialGoOutAsOneDraw) {
    Mesh box(MeshPrimitives::Box()), ball(MeshPrimitives::Sphere());
    auto a = Make(), b = Make();
    renderer->BeginFrame();
    for (int i = 0; i < 100; ++i) {
        // Interleaved on purpose: sorting brings equal pairs together.
        renderer->Submit({&box, (i % 2 != 0 ? a : b).get(), At(static_cast<float>(i % 5) - 2, 0, 0)});
        renderer->Submit({&ball, a.get(), At(0, static_cast<float>(i % 9) - 4, 0)});
    }
    renderer->Render(camera);
    const RenderStats s = renderer->Stats();
    EXPECT_EQ(s.meshesSubmitted, 200);
    EXPECT_EQ(s.meshesVisible, 200);
    EXPECT_EQ(s.opaqueDrawCalls, 3) << "box+a, box+b, ball+a";
    EXPECT_EQ(s.drawCalls, 3);
    EXPECT_EQ(s.triangles, 100 * 12 + 100 * static_cast<int>(ball.Data().TriangleCount()));
}

// Kept draws stay from frame to frame, are culled like submitted ones (one
// by one where their batch crosses the view's edge) and go out in the same
// instanced draw as equal submitted ones.
TEST_F(RendererTest, KeptDrawsStayCullAndJoinTheEqualSubmittedOnes) {
    Mesh box(MeshPrimitives::Box());
    auto m = Make(), other = Make();
    std::vector<StaticDrawId> kept;
    // A row across the view's left edge: some of one cell's draws in view, some not.
    for (int i = 0; i < 40; ++i) kept.push_back(renderer->AddStatic({&box, m.get(), At(-20.0f + i, 0, 0)}));
    kept.push_back(renderer->AddStatic({&box, m.get(), At(0, 0, -20), 0}));  // behind the camera
    kept.push_back(renderer->AddStatic({&box, m.get(), At(0, 1, 0), 3}));    // a layer not drawn
    camera.cullingMask = ~(1u << 3);
    const auto frame = [&] {
        renderer->BeginFrame();
        renderer->Submit({&box, m.get(), At(0, -1, 0)});
        renderer->Submit({&box, other.get(), At(0, -2, 0)});
        renderer->Render(camera);
        return renderer->Stats();
    };
    // What the same draws give when all are submitted each frame.
    renderer->BeginFrame();
    for (int i = 0; i < 40; ++i) renderer->Submit({&box, m.get(), At(-20.0f + i, 0, 0)});
    renderer->Submit({&box, m.get(), At(0, 0, -20), 0});
    renderer->Submit({&box, m.get(), At(0, 1, 0), 3});
    renderer->Submit({&box, m.get(), At(0, -1, 0)});
    renderer->Submit({&box, other.get(), At(0, -2, 0)});
    const std::vector<StaticDrawId> all = kept;
    for (StaticDrawId id : all) renderer->RemoveStatic(id);
    renderer->Render(camera);
    const RenderStats submitted = renderer->Stats();
    ASSERT_GT(submitted.meshesVisible, 3);
    ASSERT_LT(submitted.meshesVisible, 42);

    kept.clear();
    for (int i = 0; i < 40; ++i) kept.push_back(renderer->AddStatic({&box, m.get(), At(-20.0f + i, 0, 0)}));
    kept.push_back(renderer->AddStatic({&box, m.get(), At(0, 0, -20), 0}));
    kept.push_back(renderer->AddStatic({&box, m.get(), At(0, 1, 0), 3}));
    for (int f = 0; f < 2; ++f) {
        const RenderStats s = frame();
        EXPECT_EQ(s.meshesSubmitted, 44);
        EXPECT_EQ(s.meshesVisible, submitted.meshesVisible);
        EXPECT_EQ(s.opaqueDrawCalls, 2) << "kept and submitted with m in one draw, other in its own";
        EXPECT_EQ(s.triangles, submitted.triangles);
    }
    renderer->RemoveStatic(kept[20]);  // the one at x = 0, in view
    renderer->RemoveStatic(kept[20]);  // again: nothing
    renderer->RemoveStatic({});
    EXPECT_EQ(frame().meshesVisible, submitted.meshesVisible - 1);
    EXPECT_EQ(renderer->StaticCount(), 41u);
}

// Keeping and letting go of draws within the reserved room, in new places
// too, allocates nothing: the pools hold every list.
TEST_F(RendererTest, KeptDrawsComeAndGoWithinTheReservedRoomWithoutAllocating) {
    Mesh box(MeshPrimitives::Box());
    auto m = Make();
    renderer->ReserveStatic(512);
    std::vector<StaticDrawId> kept(200);
    const auto place = [&](int i, float x) {
        kept[static_cast<std::size_t>(i)] =
            renderer->AddStatic({&box, m.get(), At(x, 0, static_cast<float>(i) * 7.0f)});
    };
    for (int i = 0; i < 200; ++i) place(i, static_cast<float>(i % 20) * 9.0f);
    std::uint64_t allocations = 0;
    {
        verdant::test::alloc::CountingScope counting;
        for (int i = 0; i < 200; i += 2) renderer->RemoveStatic(kept[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 200; i += 2) place(i, -40.0f);  // cells no draw was in
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(renderer->StaticCount(), 200u);
}

TEST_F(RendererTest, TransparentMeshesAreNotGroupedAcrossDepth) {
    Mesh box(MeshPrimitives::Box());
    auto glass = Make(BlendMode::Alpha), smoke = Make(BlendMode::Alpha);
    renderer->BeginFrame();
    // Back to front alternates the materials: four draws, no merging.
    for (int i = 0; i < 4; ++i)
        renderer->Submit({&box, (i % 2 != 0 ? glass : smoke).get(), At(0, 0, static_cast<float>(i))});
    renderer->Render(camera);
    EXPECT_EQ(renderer->Stats().transparentDrawCalls, 4);
    EXPECT_EQ(renderer->Stats().opaqueDrawCalls, 0);
}

TEST_F(RendererTest, LayersAndTheFrustumCull) {
    Mesh box(MeshPrimitives::Box());
    auto m = Make();
    camera.cullingMask = ~(1u << 3);
    renderer->BeginFrame();
    renderer->Submit({&box, m.get(), At(0, 0, 0), 0});
    renderer->Submit({&box, m.get(), At(0, 0, 0), 3});     // layer not drawn
    renderer->Submit({&box, m.get(), At(0, 0, -20), 0});   // behind the camera
    renderer->Submit({&box, m.get(), At(500, 0, 0), 0});   // far to the side
    renderer->Submit({&box, m.get(), At(0, 0, 1e5f), 0});  // past the far plane
    renderer->Submit({&box, m.get(), At(0, 3.8f, 0), 0});  // its corner pokes into view
    renderer->Render(camera);
    EXPECT_EQ(renderer->Stats().meshesVisible, 2);
}

TEST_F(RendererTest, UiBatchesBreakOnlyWhenTextureOrMaterialChanges) {
    const TextureId t1 = device.CreateTexture({1, 1}, {}), t2 = device.CreateTexture({1, 1}, {});
    auto special = std::make_shared<Material>(*renderer->DefaultUiMaterial());
    QuadVertex quad[4];
    renderer->BeginFrame();
    const struct {
        TextureId texture;
        const Material* material;
        int count;
    } runs[] = {{t1, nullptr, 50}, {t2, nullptr, 30}, {t1, nullptr, 20}, {t1, special.get(), 60}, {t1, nullptr, 40}};
    for (const auto& run : runs) {
        for (int i = 0; i < run.count; ++i) renderer->SubmitUi(quad, run.texture, run.material);
    }
    renderer->RenderUi();
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 5);
    EXPECT_EQ(renderer->Stats().uiQuads, 200);
    renderer->BeginFrame();
    EXPECT_EQ(renderer->Stats().uiQuads, 0) << "a new frame starts empty";
}

TEST_F(RendererTest, ParticlesDrawWithTheTransparentPass) {
    ParticleSystem smoke;
    smoke.Emit(25, glm::mat4(1.0f));
    Mesh box(MeshPrimitives::Box());
    auto m = Make();
    renderer->BeginFrame();
    renderer->Submit({&box, m.get(), At(0, 0, 0)});
    renderer->SubmitParticles(smoke);
    renderer->Render(camera);
    EXPECT_EQ(renderer->Stats().particles, 25);
    EXPECT_EQ(renderer->Stats().transparentDrawCalls, 1);
    EXPECT_EQ(renderer->Stats().drawCalls, 2);
}

TEST_F(RendererTest, MissingBuiltInShadersFailCreation) {
    NullDevice other;
    ShaderLibrary empty(other, "/nonexistent/shaders");
    auto r = Renderer::Create(other, empty);
    ASSERT_FALSE(r);
    EXPECT_NE(r.Error().find("/nonexistent/shaders/Mesh.vert"), std::string::npos) << r.Error();
}

}  // namespace
}  // namespace engine::render
