// The null device must write what the GL device writes (on Mesa), so that
// headless runs keep render-target contents such as the ground mask.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "support/ScratchDir.h"
#include "engine/render/Material.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ShaderLibrary.h"

using verdant::test::GlTestContext;
using verdant::test::ScratchDir;

namespace engine::render {
namespace {

// The two outputs must keep the names and types that the fragment shader declares as inputs, or
// the program will not link.
constexpr const char* kQuadVert = R"(layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_TexCoord;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProjection;
out vec2 v_TexCoord;
out vec4 v_Color;
void main() { v_TexCoord = a_TexCoord; v_Color = a_Color; gl_Position = u_ViewProjection * vec4(a_Position, 1.0); }
)";

// Presses a disc into a one-channel mask, keeping what was marked before: the
// shape of the ground-mask stamp.
constexpr const char* kStampFrag = R"(in vec2 v_TexCoord;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform sampler2D _SurfaceTex;
uniform vec4 _SourceTexCoords;
out vec4 o_Color;
void main() {
  vec2 surfaceUv = _SourceTexCoords.xy + v_TexCoord * _SourceTexCoords.zw;
  float before = texture(_SurfaceTex, surfaceUv).r;
  float inside = step(length(v_TexCoord - vec2(0.5)), 0.45);
  o_Color = vec4(max(before, inside * v_Color.r), 0.0, 0.0, 1.0);
}
)";

// Does on the CPU what kStampFrag does on the GPU, so the two must be changed together. GLSL's
// step(length, 0.45) is 1 when 0.45 >= length, which is why the comparison here includes equality.
glm::vec4 StampCpu(const CpuFragmentInput& in) {
    static const PropertyId surface = PropertyId::Of("_SurfaceTex"), coords = PropertyId::Of("_SourceTexCoords");
    const glm::vec4 c = in.inputs->Vector(coords);
    // Turns the quad's own 0..1 coordinates into mask coordinates: offset in xy, scale in zw.
    const glm::vec2 surfaceUv(c.x + in.uv.x * c.z, c.y + in.uv.y * c.w);
    const float before = in.inputs->Sample(surface, surfaceUv).r;
    const float inside = glm::length(in.uv - glm::vec2(0.5f)) <= 0.45f ? 1.0f : 0.0f;
    return {std::max(before, inside * in.color.r), 0.0f, 0.0f, 1.0f};
}

// The same operations applied to both devices, handles kept side by side.
struct Pair {
    verdant::test::GlTestContext gl;
    NullDevice null;

    // Each device hands out its own handles, so a resource is a pair of ids and neither may be
    // passed to the other device.
    struct Ids {
        TextureId gl, null;
    };
    Ids Texture(const TextureDesc& d, std::span<const std::uint8_t> px) {
        return {gl.device->CreateTexture(d, px), null.CreateTexture(d, px)};
    }
    Ids Target(const RenderTargetDesc& d) { return {gl.device->CreateRenderTarget(d), null.CreateRenderTarget(d)}; }
    void Clear(Ids t, glm::vec4 c) {
        gl.device->Clear(t.gl, c);
        null.Clear(t.null, c);
    }
    void Copy(Ids from, Ids to) {
        gl.device->Copy(from.gl, to.gl);
        null.Copy(from.null, to.null);
    }
    void Draw(Ids target, Ids texture, BlendMode blend, const std::vector<Quad>& quads) {
        gl.device->DrawQuads(target.gl, {texture.gl, blend}, quads);
        null.DrawQuads(target.null, {texture.null, blend}, quads);
    }
    // Differences as "x,y channel gl/null" lines, at most a few.
    std::string Compare(Ids target) {
        // An empty result means the images are equal, so callers compare it with "". A failed
        // readback returns text as well and therefore cannot pass for a match.
        Image a, b;
        if (!gl.device->ReadPixels(target.gl, a)) return "GL readback failed";
        if (!null.ReadPixels(target.null, b)) return "null readback failed";
        std::string out;
        int count = 0;
        for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
            if (a.Pixels()[i] == b.Pixels()[i]) continue;
            if (++count <= 5) {
                // For a 40 wide RGBA image, byte 163 is texel 40 and channel 3, reported as "0,1
                // ch3".
                const auto texel = static_cast<int>(i / static_cast<std::size_t>(a.Channels()));
                out += std::to_string(texel % a.Width()) + "," + std::to_string(texel / a.Width()) + " ch" +
                       std::to_string(i % static_cast<std::size_t>(a.Channels())) + " " +
                       std::to_string(a.Pixels()[i]) + "/" + std::to_string(b.Pixels()[i]) + "\n";
            }
        }
        if (count > 0) out += std::to_string(count) + " bytes differ";
        return out;
    }
};

// Quads whose edges lie on pixel edges or pixel centres (so the coverage rule
// at centres is exercised) and whose texture coordinates never sample on a
// texel border (where two exact implementations may pick either texel).
std::vector<Quad> RandomQuads(std::mt19937& rng, int count, glm::ivec2 target, int sourceSize) {
    // Positions are counted in half pixels. For a target 40 wide they run from -12 to 84, which is
    // -6 to 42 pixels, so some quads cross the edges or miss the target altogether.
    std::uniform_int_distribution<int> halfPixelX(-12, 2 * target.x + 4), halfPixelY(-12, 2 * target.y + 4);
    std::uniform_int_distribution<int> span(1, 6), scale(1, 3), texel(-sourceSize, sourceSize), coin(0, 1),
        byte(0, 255);
    std::vector<Quad> quads;
    for (int i = 0; i < count; ++i) {
        Quad q;
        // A quad shows sx by sy texels, each enlarged by a whole factor kx or ky. The sampling
        // positions are then known fractions of a texel.
        const int sx = span(rng), sy = span(rng), kx = scale(rng), ky = scale(rng);
        // A negative width or height makes the quad extend the other way from its corner, so
        // mirrored quads are covered too.
        const float fx = coin(rng) != 0 ? -1.0f : 1.0f, fy = coin(rng) != 0 ? -1.0f : 1.0f;
        q.rect = {static_cast<float>(halfPixelX(rng)) * 0.5f, static_cast<float>(halfPixelY(rng)) * 0.5f,
                  fx * static_cast<float>(sx * kx), fy * static_cast<float>(sy * ky)};
        const auto s = static_cast<float>(sourceSize);
        // Pixel centres fall at multiples of 1/2, 1/4 or 1/6 texel from the quad's edge, for
        // scales 1, 2 and 3. The shift of 0.3 keeps them off texel borders: the closest is 0.3 +
        // 4/6 = 0.967, still 1/30 away. Start texels from -sourceSize to sourceSize also reach
        // outside the texture, which brings the wrap mode into play.
        q.uv = {(static_cast<float>(texel(rng)) + 0.3f) / s, (static_cast<float>(texel(rng)) + 0.3f) / s,
                static_cast<float>(sx) / s, static_cast<float>(sy) / s};
        // Braced lists are evaluated from left to right, so the random numbers are drawn in a
        // fixed order and a seed gives the same quads again.
        q.color = {byte(rng) / 255.0f, byte(rng) / 255.0f, byte(rng) / 255.0f, byte(rng) / 255.0f};
        quads.push_back(q);
    }
    return quads;
}

struct DeviceCase {
    PixelFormat format;
    BlendMode blend;
    WrapMode wrap;
};

// Builds names such as "R8AlphaRepeat". The blend's enum value indexes the table, so the table
// must keep the order of BlendMode. GoogleTest needs the names to be unique and free of spaces and
// punctuation.
std::string CaseName(const ::testing::TestParamInfo<DeviceCase>& info) {
    static const char* const kBlends[] = {"Opaque", "Alpha", "Additive", "Max"};
    return std::string(info.param.format == PixelFormat::R8 ? "R8" : "Rgba8") +
           kBlends[static_cast<int>(info.param.blend)] + (info.param.wrap == WrapMode::Repeat ? "Repeat" : "Clamp");
}

class DeviceEquivalence : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceEquivalence, ClearCopyAndQuadsWriteTheSameTexels) {
    const DeviceCase c = GetParam();
    Pair p;
    ASSERT_TRUE(p.gl.Ok());
    // The seed is made from the case's own parameters, so a failing case fails with the same data
    // when run alone.
    std::mt19937 rng(static_cast<unsigned>(c.format) * 16 + static_cast<unsigned>(c.blend) * 4 +
                     static_cast<unsigned>(c.wrap));
    std::uniform_int_distribution<int> byte(0, 255);

    // The grey image has rows of 5 bytes. That is no multiple of 4, GL's default row alignment on
    // upload, so a device that left the default in place would read the rows skewed.
    std::vector<std::uint8_t> colours(8 * 8 * 4), grey(5 * 7);
    for (auto& b : colours) b = static_cast<std::uint8_t>(byte(rng));
    for (auto& b : grey) b = static_cast<std::uint8_t>(byte(rng));
    const auto source = p.Texture({8, 8, PixelFormat::RGBA8, FilterMode::Point, c.wrap}, colours);
    const auto small = p.Texture({5, 7, PixelFormat::R8, FilterMode::Point, WrapMode::Clamp}, grey);
    const glm::ivec2 size(40, 24);
    const auto target = p.Target({size.x, size.y, c.format});
    const auto second = p.Target({size.x, size.y, c.format});
    // This target takes whichever format the case does not use, so the last copy has to convert,
    // either dropping channels or filling them in.
    const auto other = p.Target(
        {size.x, size.y, c.format == PixelFormat::R8 ? PixelFormat::RGBA8 : PixelFormat::R8, false, FilterMode::Point});

    // 0.45 * 255 is 114.75, so in RGBA8 a device that truncates writes 114 where one that rounds
    // writes 115.
    p.Clear(target, {0.2f, 0.45f, 0.6f, 0.8f});
    EXPECT_EQ(p.Compare(target), "") << "after Clear";
    p.Copy(small, target);  // scaled up 8 x 24/7, R8 into the target's format
    EXPECT_EQ(p.Compare(target), "") << "after a scaled Copy";
    // The quads are drawn over the copied picture, so the blend modes meet varied values and not
    // one flat colour. Each step builds on the one before, so the first mismatch reported is the
    // one to look into.
    p.Draw(target, source, c.blend, RandomQuads(rng, 60, size, 8));
    EXPECT_EQ(p.Compare(target), "") << "after DrawQuads";
    p.Copy(target, second);
    EXPECT_EQ(p.Compare(second), "") << "after a target-to-target Copy";
    p.Copy(target, other);
    EXPECT_EQ(p.Compare(other), "") << "after a Copy into the other format";
}

// Each format runs with all four blend modes, and each blend mode meets both wrap modes, one in
// each format. Eight cases cover this in place of the full sixteen.
INSTANTIATE_TEST_SUITE_P(FormatsAndBlends, DeviceEquivalence,
                         ::testing::Values(DeviceCase{PixelFormat::R8, BlendMode::Opaque, WrapMode::Clamp},
                                           DeviceCase{PixelFormat::R8, BlendMode::Alpha, WrapMode::Repeat},
                                           DeviceCase{PixelFormat::R8, BlendMode::Additive, WrapMode::Clamp},
                                           DeviceCase{PixelFormat::R8, BlendMode::Max, WrapMode::Repeat},
                                           DeviceCase{PixelFormat::RGBA8, BlendMode::Opaque, WrapMode::Repeat},
                                           DeviceCase{PixelFormat::RGBA8, BlendMode::Alpha, WrapMode::Clamp},
                                           DeviceCase{PixelFormat::RGBA8, BlendMode::Additive, WrapMode::Repeat},
                                           DeviceCase{PixelFormat::RGBA8, BlendMode::Max, WrapMode::Clamp}),
                         CaseName);

// The mask's stamping: copy the mask aside, then draw the stamp with a
// material that reads the copy, at odd and even sizes, half-pixel positions
// and over the edges.
TEST(DeviceEquivalenceStamp, MaterialQuadsWithACpuTwinWriteTheSameTexels) {
    Pair p;
    ASSERT_TRUE(p.gl.Ok());
    verdant::test::ScratchDir dir;
    dir.Write("Stamp.vert", kQuadVert);
    dir.Write("Stamp.frag", kStampFrag);
    // Both libraries read the same sources, but each creates its shaders on its own device.
    ShaderLibrary glShaders(*p.gl.device, dir.Path()), nullShaders(p.null, dir.Path());
    auto glShader = glShaders.Load("Stamp");
    auto nullShader = nullShaders.Load("Stamp");
    ASSERT_TRUE(glShader) << glShader.Error();
    ASSERT_TRUE(nullShader) << nullShader.Error();
    // The null device cannot run GLSL, so its shader needs the CPU function before the first draw.
    nullShader.Value()->SetCpuFragment(StampCpu);

    const int W = 96, H = 64;
    const auto mask = p.Target({W, H, PixelFormat::R8, false, FilterMode::Point});
    const auto aux = p.Target({W, H, PixelFormat::R8, false, FilterMode::Point});
    // The stamp's pixels are left out because the fragment shader declares _MainTex but never
    // samples it.
    const auto stamp = p.Texture({4, 4, PixelFormat::RGBA8, FilterMode::Point}, {});
    Material glMat(glShader.Value()), nullMat(nullShader.Value());
    // The materials keep reading the copy throughout. Only the coordinates change from press to
    // press.
    glMat.SetTexture("_SurfaceTex", aux.gl);
    nullMat.SetTexture("_SurfaceTex", aux.null);
    p.Clear(mask, glm::vec4(0.0f));

    struct Press {
        float x, y;
        int width;
        float strength;
    };
    // The presses at 0,0, at 95,10 and at 20.5,63.5 hang over the mask's edges, and the widths are
    // both odd and even.
    const Press presses[] = {{48, 32, 20, 1.0f}, {50.5f, 30, 33, 0.6f},    {0, 0, 16, 1.0f},
                             {95, 10, 21, 0.8f}, {20.5f, 63.5f, 33, 0.9f}, {60, 40, 7, 1.0f}};
    for (const Press& press : presses) {
        // The shader reads the old marks while the mask is being written. Sampling the texture
        // that is being drawn to is undefined in GL, so the copy must be renewed before each
        // press.
        p.Copy(mask, aux);
        const float w = static_cast<float>(press.width);
        // By default nearbyint rounds halves to the even number, so 50.5 becomes 50 and 63.5
        // becomes 64. An odd width then puts the edges on pixel centres: 50 - 16.5 = 33.5.
        const Quad q{{std::nearbyint(press.x) - w * 0.5f, std::nearbyint(press.y) - w * 0.5f, w, w},
                     {0, 0, 1, 1},
                     glm::vec4(press.strength)};
        // The quad's rectangle as fractions of the mask, so that each pixel reads the copy at its
        // own place. The first press starts at 38,22 and gives 38/96, 22/64, 20/96, 20/64.
        const glm::vec4 coords(q.rect.x / W, q.rect.y / H, w / W, w / H);
        glMat.SetVector("_SourceTexCoords", coords);
        nullMat.SetVector("_SourceTexCoords", coords);
        p.gl.device->DrawQuads(mask.gl, {stamp.gl, BlendMode::Opaque, &glMat}, std::span<const Quad>(&q, 1));
        p.null.DrawQuads(mask.null, {stamp.null, BlendMode::Opaque, &nullMat}, std::span<const Quad>(&q, 1));
        EXPECT_EQ(p.Compare(mask), "") << "after the stamp at " << press.x << "," << press.y;
    }
    // Two blank masks would also compare equal, so one texel is checked for a real mark. It lies
    // inside the first full-strength disc, and the shader's max keeps it at 255 through the later
    // presses.
    Image marked;
    ASSERT_TRUE(p.null.ReadPixels(mask.null, marked));
    EXPECT_EQ(marked.Texel(48, 32)[0], 255) << "the stamps marked the mask";
    EXPECT_EQ(p.gl.device->CheckErrors("stamping"), 0);
}

}  // namespace
}  // namespace engine::render
