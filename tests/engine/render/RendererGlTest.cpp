// Pixels drawn by the renderer on Mesa, on desktop GL 3.3 and on GL ES 3.0
// (the shaders must compile as both).
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "support/GlTestContext.h"
#include "support/ScratchDir.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"

using verdant::test::GlTestContext;
using verdant::test::ScratchDir;

namespace engine::render {
namespace {

// The target is 64 by 64, so most checks read pixel (32, 32), next to the exact centre.
constexpr int kTargetSize = 64;
// A pixel that nothing covers reads (0, 0, 255, 255).
const glm::vec4 kBackground(0.0f, 0.0f, 1.0f, 1.0f);

// The channels are ints rather than bytes so that -1 can mark a failed read. The stream operator
// lets a failed check print both colours.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }
};

// Gives each test a fresh context, shader library, renderer and offscreen target, once for each GL
// API. Tests submit work through Frame() and read the result with Pixel().
class RendererGl : public ::testing::TestWithParam<GlApi> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The leak checker's tracer crashes at exit after these ES draws under
        // ctest (the tests themselves pass); the plain builds run them.
        if (GetParam() == GlApi::Es30) GTEST_SKIP() << "ES 3.0 drawing is checked in builds without sanitizers";
#endif
        // Built in order of need: the shader library uses the device, and the renderer uses both.
        // TearDown releases them the other way round.
        gl = std::make_unique<verdant::test::GlTestContext>(GetParam(), kTargetSize, kTargetSize);
        ASSERT_TRUE(gl->Ok());
        shaders = std::make_unique<ShaderLibrary>(*gl->device);
        auto r = Renderer::Create(*gl->device, *shaders);
        ASSERT_TRUE(r) << r.Error();
        renderer = std::move(r.Value());
        target = gl->device->CreateRenderTarget({kTargetSize, kTargetSize, PixelFormat::RGBA8, true});
        ASSERT_TRUE(target.IsValid());
        // The camera looks along +Z from z = -5, so a smaller z is nearer to it. The depth and
        // blending tests depend on this.
        camera.pose.position = {0.0f, 0.0f, -5.0f};
        camera.background = kBackground;
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when gl may be null or not usable.
        if (gl && gl->Ok()) {
            EXPECT_EQ(gl->device->CheckErrors("test"), 0) << "GL errors";
        }
        // The renderer goes first and the context last, because GL objects can only be deleted
        // while their context exists.
        renderer.reset();
        shaders.reset();
        gl.reset();
    }

    // Unlit materials show their colour as it is, so expected pixels follow directly from the
    // value given here.
    std::shared_ptr<Material> Unlit(glm::vec4 color) {
        auto m = std::make_shared<Material>(renderer->UnlitShader());
        m->SetColor("_Color", color);
        return m;
    }

    // Reads the whole target back on each call. A failed read returns -1 in each channel, which
    // matches no real colour, so the check that called it fails.
    Rgba Pixel(int x, int y) {
        if (!gl->device->ReadPixels(target, image)) return {-1, -1, -1, -1};
        const std::uint8_t* t = image.Texel(x, y);
        return {t[0], t[1], t[2], t[3]};
    }

    // Runs one complete frame: submit fills the queues between BeginFrame and Render, and the UI
    // is drawn last, over the scene. Submitted meshes and materials are passed as plain pointers,
    // so they must stay alive until this returns.
    void Frame(const std::function<void()>& submit) {
        renderer->BeginFrame();
        submit();
        renderer->Render(camera, target);
        renderer->RenderUi(target);
    }

    std::unique_ptr<verdant::test::GlTestContext> gl;
    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<Renderer> renderer;
    TextureId target;
    CameraData camera;
    Image image;
};

TEST_P(RendererGl, RedCubeCoversTheCentreAndEndsWhereTheCameraProjectsItsEdge) {
    Mesh cube(MeshPrimitives::Box());
    auto red = Unlit({1, 0, 0, 1});
    Frame([&] { renderer->Submit({&cube, red.get(), glm::mat4(1.0f)}); });

    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(2, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(kTargetSize - 3, kTargetSize / 2), (Rgba{0, 0, 255, 255}));
    // The front face's right edge lands where WorldToScreenPoint puts it.
    const float edge = camera.WorldToScreenPoint({0.5f, 0.0f, -0.5f}, {kTargetSize, kTargetSize}).x;
    EXPECT_EQ(Pixel(static_cast<int>(std::floor(edge)) - 1, kTargetSize / 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(static_cast<int>(std::floor(edge)) + 1, kTargetSize / 2), (Rgba{0, 0, 255, 255}));
}

TEST_P(RendererGl, AMeshThatDropsItsCpuCopyDrawsTheSameFromTheGpu) {
    Mesh cube(MeshPrimitives::Box());
    // Has to be asked for before the first draw, since that draw uploads the mesh and then lets
    // the data go.
    cube.DropCpuCopyOnUpload();
    // Taken while the vertices still exist, to compare with what the mesh reports after they are
    // gone.
    const Bounds bounds = cube.LocalBounds();
    auto red = Unlit({1, 0, 0, 1});
    // The first frame uploads the mesh. The second can draw only from the GPU copy.
    for (int frame = 0; frame < 2; ++frame) {
        Frame([&] { renderer->Submit({&cube, red.get(), glm::mat4(1.0f)}); });
        EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{255, 0, 0, 255})) << "frame " << frame;
    }
    EXPECT_EQ(cube.Data().VertexCount(), 0u) << "the GPU holds it now";
    EXPECT_EQ(cube.LocalBounds().max, bounds.max) << "culling still knows its size";
}

TEST_P(RendererGl, NearerOpaqueMeshWinsWhateverTheSubmissionOrder) {
    Mesh cube(MeshPrimitives::Box());
    auto red = Unlit({1, 0, 0, 1}), green = Unlit({0, 1, 0, 1});
    // At z = -2 the green cube's front is at -2.5, closer to the camera than the red one's at
    // -0.5, and it hides the red one at the centre.
    const glm::mat4 near = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -2.0f});
    // Without a depth test the later draw would win, so one of the two orders would show red.
    for (bool nearFirst : {true, false}) {
        Frame([&] {
            if (nearFirst) renderer->Submit({&cube, green.get(), near});
            renderer->Submit({&cube, red.get(), glm::mat4(1.0f)});
            if (!nearFirst) renderer->Submit({&cube, green.get(), near});
        });
        EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{0, 255, 0, 255})) << "near first: " << nearFirst;
    }
}

TEST_P(RendererGl, PlaneFacesUpAndIsLitFromAbove) {
    Mesh plane(MeshPrimitives::Plane(4, 4, 2, 2));
    auto lit = std::make_shared<Material>(renderer->LitShader());
    lit->SetColor("_Color", {0.8f, 0.6f, 0.4f, 1.0f});
    // The light's direction is the way it travels. Pointing down, it meets the upward face head
    // on, so the full colour shows: 0.8, 0.6 and 0.4 times 255 give 204, 153 and 102.
    renderer->SetLight({{0.0f, -1.0f, 0.0f}, glm::vec4(1.0f), 1.0f, glm::vec4(0.0f)});
    camera.pose.position = {0.0f, 5.0f, 0.0f};
    // Turning +90 degrees about X carries the view direction from +Z to -Y.
    camera.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // looking down
    Frame([&] { renderer->Submit({&plane, lit.get(), glm::mat4(1.0f)}); });
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{204, 153, 102, 255})) << "seen from above, fully lit";

    // The light now comes from behind the face and adds nothing, leaving a quarter of the colour
    // as ambient: 51, 38.25 and 25.5, rounded to 51, 38 and 26.
    renderer->SetLight({{0.0f, 1.0f, 0.0f}, glm::vec4(1.0f), 1.0f, glm::vec4(0.25f)});
    Frame([&] { renderer->Submit({&plane, lit.get(), glm::mat4(1.0f)}); });
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{51, 38, 26, 255})) << "lit from below: ambient only";

    camera.pose.position = {0.0f, -5.0f, 0.0f};
    camera.pose.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));  // looking up
    Frame([&] { renderer->Submit({&plane, lit.get(), glm::mat4(1.0f)}); });
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{0, 0, 255, 255})) << "its back face is culled";
}

TEST_P(RendererGl, MaterialValueBeatsShaderDefaultBeatsGlobalValue) {
    verdant::test::ScratchDir dir;
    // The @default note in the comment is read by the shader library and gives _Base its value
    // when a material sets none. _Tint and _Gain have no default, so they can fall through to the
    // globals.
    dir.Write("Tinted.frag", R"(in vec2 v_TexCoord;
in vec4 v_Color;
uniform vec4 _Tint;
uniform vec4 _Base;  // @default _Base 0 0.5 0 1
uniform float _Gain;
out vec4 o_Color;
void main() { o_Color = vec4(_Tint.rgb * _Gain + _Base.rgb, 1.0); }
)");
    // The local library loads from the scratch folder alone, so the stock vertex shader is copied
    // there beside the test's fragment shader.
    std::filesystem::copy_file(ShaderLibrary::DefaultDirectory() / "Mesh.vert", dir.Path() / "Mesh.vert");
    ShaderLibrary local(*gl->device, dir.Path());
    auto shader = local.Load("Tinted", "Mesh.vert", "Tinted.frag");
    ASSERT_TRUE(shader) << shader.Error();
    Mesh cube(MeshPrimitives::Box());
    Material fromGlobals(shader.Value()), own(shader.Value());
    own.SetColor("_Tint", {0.0f, 0.0f, 1.0f, 1.0f});
    own.SetColor("_Base", {0.0f, 0.0f, 0.0f, 1.0f});
    renderer->Globals().SetColor("_Tint", {1.0f, 0.0f, 0.0f, 1.0f});
    renderer->Globals().SetColor("_Base", {0.0f, 0.0f, 1.0f, 1.0f});  // declared with a default: not used
    renderer->Globals().SetFloat("_Gain", 1.0f);

    Frame([&] { renderer->Submit({&cube, &fromGlobals, glm::mat4(1.0f)}); });
    // Red comes from the global _Tint times a gain of 1, and green from the default _Base of 0.5,
    // which is 128. The global _Base would have added blue.
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{255, 128, 0, 255}));
    Frame([&] { renderer->Submit({&cube, &own, glm::mat4(1.0f)}); });
    // The material's own blue _Tint replaces the global red, and its own black _Base replaces the
    // default green.
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{0, 0, 255, 255}));
    renderer->Globals().SetFloat("_Gain", 0.5f);  // a global change reaches a material already drawn
    Frame([&] { renderer->Submit({&cube, &own, glm::mat4(1.0f)}); });
    // 255 times the new gain of 0.5 is 127.5, rounded to 128. The material sets no _Gain of its
    // own, so it must look the global up again for each draw.
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{0, 0, 128, 255}));
}

TEST_P(RendererGl, GlobalVectorArraysReachArrayUniforms) {
    verdant::test::ScratchDir dir;
    // The shader shows element _PositionArray - 1 as its colour, so a pixel tells which array
    // entry arrived and with what value.
    dir.Write("Pick.frag", R"(in vec2 v_TexCoord;
in vec4 v_Color;
uniform vec4 _Positions[4];
uniform float _PositionArray;
out vec4 o_Color;
void main() { o_Color = vec4(_Positions[int(_PositionArray) - 1].xyz, 1.0); }
)");
    std::filesystem::copy_file(ShaderLibrary::DefaultDirectory() / "Mesh.vert", dir.Path() / "Mesh.vert");
    ShaderLibrary local(*gl->device, dir.Path());
    auto shader = local.Load("Pick", "Mesh.vert", "Pick.frag");
    ASSERT_TRUE(shader) << shader.Error();
    Mesh cube(MeshPrimitives::Box());
    Material pick(shader.Value());
    // Three values go into an array uniform of four, so a shorter array must be accepted. The
    // shader reads only elements that were set.
    const glm::vec4 positions[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0.5f, 1, 0}};
    renderer->Globals().SetVectorArray("_Positions", positions);
    // Counts 1 and 3 pick the first and the last value given, which shows that the elements after
    // the first arrive too.
    for (int count : {1, 3}) {
        renderer->Globals().SetFloat("_PositionArray", static_cast<float>(count));
        Frame([&] { renderer->Submit({&cube, &pick, glm::mat4(1.0f)}); });
        // Works out the expected bytes from the same table. For the third entry, 0.5 * 255 = 127.5
        // rounds to 128.
        const glm::vec4 e = positions[count - 1] * 255.0f;
        EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2),
                  (Rgba{static_cast<int>(std::lround(e.x)), static_cast<int>(std::lround(e.y)),
                        static_cast<int>(std::lround(e.z)), 255}))
            << count;
    }
}

TEST_P(RendererGl, RewrittenVertexColoursAndPositionsShowWithoutNewBuffers) {
    Mesh quad(MeshPrimitives::Plane(2, 2, 1, 1), true);
    // White leaves the vertex colours unchanged, so what the pixel shows is what the mesh holds.
    auto white = Unlit(glm::vec4(1.0f));
    camera.pose.position = {0.0f, 5.0f, 0.0f};
    camera.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    Frame([&] { renderer->Submit({&quad, white.get(), glm::mat4(1.0f)}); });
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{255, 255, 255, 255}));
    // The id is taken once the mesh has been drawn. The last check compares it, after both
    // rewrites, to prove that no new GPU mesh was made.
    const MeshId before = quad.Prepare(*gl->device);

    // One colour for each vertex, matching the mesh's own count.
    std::vector<glm::vec4> colors(quad.Data().VertexCount(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    quad.SetColors(colors);
    Frame([&] { renderer->Submit({&quad, white.get(), glm::mat4(1.0f)}); });
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{0, 255, 0, 255}));

    std::vector<glm::vec3> moved = quad.Data().positions;
    // The quad reaches only 1 unit from its centre, so a shift of 10 takes it off the pixel being
    // read and the background shows.
    for (glm::vec3& p : moved) p.x += 10.0f;  // out of view
    quad.SetPositions(moved);
    Frame([&] { renderer->Submit({&quad, white.get(), glm::mat4(1.0f)}); });
    EXPECT_EQ(Pixel(kTargetSize / 2, kTargetSize / 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(quad.Prepare(*gl->device), before) << "the GPU copy was updated in place";
}

TEST_P(RendererGl, TransparentMeshesBlendBackToFront) {
    // The boxes are only 0.01 thick, so they act as two flat sheets, one behind the other.
    Mesh cube(MeshPrimitives::Box(glm::vec3(1.0f, 1.0f, 0.01f)));
    auto red = Unlit({1, 0, 0, 0.5f}), green = Unlit({0, 1, 0, 0.5f});
    red->SetBlend(BlendMode::Alpha);
    green->SetBlend(BlendMode::Alpha);
    const glm::mat4 near = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, -1.0f});
    Frame([&] {
        renderer->Submit({&cube, green.get(), near});  // submitted first, drawn last
        renderer->Submit({&cube, red.get(), glm::mat4(1.0f)});
    });
    // background blue, then red at half, then green at half.
    const Rgba p = Pixel(kTargetSize / 2, kTargetSize / 2);
    // Blue (0, 0, 255) under half red gives about (128, 0, 128), and half green over that gives
    // (64, 128, 64). Drawn in submission order, red and green would be swapped. The margin of 1
    // covers rounding at each blend.
    EXPECT_NEAR(p.r, 64, 1);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_NEAR(p.b, 64, 1);
}

TEST_P(RendererGl, UiDrawsInSubmissionOrderOverTheScene) {
    // A single white texel leaves the quads' colours unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    TextureId tex = gl->device->CreateTexture({1, 1, PixelFormat::RGBA8, FilterMode::Point}, white);
    // Builds the corners counter-clockwise from the bottom-left, in target pixels.
    auto quad = [](float x, float y, float w, float h, glm::vec4 c) {
        return std::array<QuadVertex, 4>{QuadVertex{{x, y, 0}, {0, 0}, c}, QuadVertex{{x + w, y, 0}, {1, 0}, c},
                                         QuadVertex{{x + w, y + h, 0}, {1, 1}, c},
                                         QuadVertex{{x, y + h, 0}, {0, 1}, c}};
    };
    Mesh cube(MeshPrimitives::Box());
    auto red = Unlit({1, 0, 0, 1});
    Frame([&] {
        renderer->Submit({&cube, red.get(), glm::mat4(1.0f)});
        renderer->SubmitUi(quad(0, 0, 40, 40, {0, 1, 0, 1}), tex);
        renderer->SubmitUi(quad(20, 20, 40, 40, {1, 1, 1, 0.5f}), tex);
    });
    // The first quad covers 0 to 40 and the second 20 to 60 on both axes, so (10, 10) lies in the
    // first alone, (30, 30) in both and (50, 50) in the second alone.
    EXPECT_EQ(Pixel(10, 10), (Rgba{0, 255, 0, 255}));
    // Half white over opaque green gives (128, 255, 128). The red cube below must not show
    // through, since the UI is drawn after the scene.
    EXPECT_EQ(Pixel(30, 30), (Rgba{128, 255, 128, 255})) << "the later quad blends over the earlier";
    // Here half white lies over the blue background, so red and green rise to 128 and blue stays
    // full.
    EXPECT_EQ(Pixel(50, 50), (Rgba{128, 128, 255, 255}));
    EXPECT_EQ(renderer->Stats().uiDrawCalls, 1) << "same texture and material: one draw";
    // Destroyed only after Frame() has drawn, because the queued quads refer to it.
    gl->device->DestroyTexture(tex);
}

TEST_P(RendererGl, ParticlesShowAsCameraFacingQuads) {
    ParticleSettings settings;
    // With no speed and no simulation step, all three particles stay at the origin and overlap at
    // the centre of the view.
    settings.startSpeed = 0.0f;
    settings.startSize = 1.5f;
    settings.startColor = {1, 1, 0, 1};
    settings.fadeOut = false;
    ParticleSystem particles(settings);
    particles.Emit(3, glm::mat4(1.0f));
    Frame([&] { renderer->SubmitParticles(particles); });
    const Rgba centre = Pixel(kTargetSize / 2, kTargetSize / 2);
    // Uses limits rather than exact values, because the dot is soft and the pixel read lies
    // slightly off its centre.
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.b, 60) << "the soft dot is opaque at its centre";
    EXPECT_EQ(Pixel(2, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(renderer->Stats().particles, 3);
}

INSTANTIATE_TEST_SUITE_P(Apis, RendererGl, ::testing::Values(GlApi::Desktop33Core, GlApi::Es30),
                         [](const ::testing::TestParamInfo<GlApi>& p) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return p.param == GlApi::Es30 ? "Es30" : "Gl33";
                         });

}  // namespace
}  // namespace engine::render
