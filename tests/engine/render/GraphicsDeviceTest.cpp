// Render-target rules both devices must keep: which texels a quad covers,
// how sampling wraps, what reading back returns.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "engine/render/NullDevice.h"

using verdant::test::GlTestContext;

namespace engine::render {
namespace {

// Chooses the device SetUp builds. The suite is instantiated with both values, so each TEST_P body
// runs once per device and has to hold for both.
enum class Kind { Gl, Null };

// Owns one device per test and hands it to the body through the plain `device` pointer, so the
// tests never need to know which kind they run on. Only the matching owner, `gl` or `null`, is
// filled.
class GraphicsDeviceTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Gl) {
            gl = std::make_unique<verdant::test::GlTestContext>();
            // A failed ASSERT leaves SetUp before `device` is set. GoogleTest then skips the test
            // body but still calls TearDown, which is why TearDown checks for null.
            ASSERT_TRUE(gl->Ok());
            device = gl->device.get();
        } else {
            null = std::make_unique<NullDevice>();
            device = null.get();
        }
    }
    void TearDown() override {
        if (device != nullptr) {
            // Runs after every test body, so an error the device recorded during a test fails that
            // test even when its pixels were right.
            EXPECT_EQ(device->CheckErrors("test"), 0);
        }
    }

    // Reads the whole target back and returns the first channel of row y, which is the complete
    // value for an R8 target. It uses EXPECT because ASSERT can only be used in functions that
    // return void.
    std::vector<int> Row(TextureId target, int y) {
        Image img;
        EXPECT_TRUE(device->ReadPixels(target, img));
        std::vector<int> row;
        for (int x = 0; x < img.Width(); ++x) row.push_back(img.Texel(x, y)[0]);
        return row;
    }

    std::unique_ptr<verdant::test::GlTestContext> gl;
    std::unique_ptr<NullDevice> null;
    // Not owning: points into `gl` or `null`, whichever SetUp filled.
    GraphicsDevice* device = nullptr;
};

// One rectangle in target pixels and the texels it should fill. The ranges are half open, so x0 ==
// x1 means that nothing is covered.
struct Coverage {
    RectF rect;
    int x0, x1, y0, y1;  // covered texels [x0, x1) x [y0, y1)
};

TEST_P(GraphicsDeviceTest, QuadCoversTheTexelsWhoseCentresLieInside) {
    // Texel n has its centre at n + 0.5, and a centre counts from the near edge up to, but not
    // including, the far edge. In the first case x runs from 1.5 to 4.5, which takes centres 1.5,
    // 2.5 and 3.5, so columns 1 to 3. In the snapping case 1.4999 and 2.5001 become 1.5 and 2.5,
    // which leaves column 1 alone; unsnapped, the centre at 2.5 would be inside too.
    const Coverage cases[] = {
        {{1.5f, 2.0f, 3.0f, 2.5f}, 1, 4, 2, 4},        // centre on the left edge in, on the top edge out
        {{1.0f, 1.0f, 2.0f, 2.0f}, 1, 3, 1, 3},        // pixel-aligned
        {{1.6f, 1.6f, 0.8f, 0.8f}, 0, 0, 0, 0},        // contains no centre: nothing
        {{-1.0f, -1.0f, 3.0f, 3.0f}, 0, 2, 0, 2},      // clipped at the target's edge
        {{2.5f, 2.5f, -2.0f, -2.0f}, 0, 2, 0, 2},      // negative size: the same rectangle
        {{1.4999f, 3.0f, 1.0002f, 1.0f}, 1, 2, 3, 4},  // edges snap to 1/256 pixel
        {{6.5f, 6.5f, 4.0f, 4.0f}, 6, 8, 6, 8},        // runs past the far edges
    };
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const TextureId tex = device->CreateTexture({1, 1, PixelFormat::RGBA8, FilterMode::Point}, white);
    const TextureId target = device->CreateRenderTarget({8, 8, PixelFormat::R8});
    for (const Coverage& c : cases) {
        // The target is shared by all cases, so texels filled by the previous rectangle have to go
        // first.
        device->Clear(target, glm::vec4(0.0f));
        // White times 0.6 in an 8-bit channel is 0.6 * 255 = 153, the value expected in every
        // covered texel.
        const Quad q{c.rect, {0, 0, 1, 1}, glm::vec4(0.6f)};
        device->DrawQuads(target, {tex, BlendMode::Opaque}, std::span<const Quad>(&q, 1));
        Image img;
        ASSERT_TRUE(device->ReadPixels(target, img));
        ASSERT_EQ(img.Format(), PixelFormat::R8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(img.Texel(x, y)[0], in ? 153 : 0)
                    << "texel " << x << "," << y << " for rect " << c.rect.x << "," << c.rect.y << " " << c.rect.width
                    << "x" << c.rect.height;
            }
        }
    }
}

TEST_P(GraphicsDeviceTest, PointSamplingClampsOrWrapsOutsideTheTexture) {
    const std::uint8_t texels[4] = {10, 20, 30, 40};
    const TextureId target = device->CreateRenderTarget({8, 1, PixelFormat::R8});
    // The quad spreads u from -0.5 to 1.5 over 8 pixels, a quarter of the texture's width per
    // texel. Pixel 0 samples u = -0.375, which is position -1.5 in a 4-texel row, so texel -2:
    // clamping gives texel 0 (10) and repeating gives texel 2 (30).
    const Quad q{{0, 0, 8, 1}, {-0.5f, 0.0f, 2.0f, 1.0f}};
    for (WrapMode wrap : {WrapMode::Clamp, WrapMode::Repeat}) {
        const TextureId tex = device->CreateTexture({4, 1, PixelFormat::R8, FilterMode::Point, wrap}, texels);
        // No clear is needed between the two modes, because the opaque quad overwrites all 8
        // texels.
        device->DrawQuads(target, {tex, BlendMode::Opaque}, std::span<const Quad>(&q, 1));
        const std::vector<int> expected = wrap == WrapMode::Clamp ? std::vector<int>{10, 10, 10, 20, 30, 40, 40, 40}
                                                                  : std::vector<int>{30, 40, 10, 20, 30, 40, 10, 20};
        EXPECT_EQ(Row(target, 0), expected) << (wrap == WrapMode::Clamp ? "clamp" : "repeat");
        device->DestroyTexture(tex);
    }
}

TEST_P(GraphicsDeviceTest, SamplerChangesApplyToLaterDraws) {
    const std::uint8_t texels[2] = {0, 255};
    const TextureId tex = device->CreateTexture({2, 1, PixelFormat::R8, FilterMode::Point}, texels);
    const TextureId target = device->CreateRenderTarget({4, 1, PixelFormat::R8});
    const Quad q{{0, 0, 4, 1}};
    device->DrawQuads(target, {tex, BlendMode::Opaque}, std::span<const Quad>(&q, 1));
    EXPECT_EQ(Row(target, 0), (std::vector<int>{0, 0, 255, 255}));
    // Changes the existing texture in place: the handle stays the same and the next draw must
    // already filter.
    device->SetSampler(tex, FilterMode::Bilinear, WrapMode::Clamp);
    device->DrawQuads(target, {tex, BlendMode::Opaque}, std::span<const Quad>(&q, 1));
    const std::vector<int> row = Row(target, 0);
    EXPECT_EQ(row[0], 0);
    // Pixel 1 samples u = 0.375, a quarter of the way from the first texel centre to the second:
    // 0.25 * 255 = 63.75. Pixel 2 mirrors it at 191.25. The tolerance of 1 allows for rounding of
    // filter weights; the outer pixels clamp to pure texels and are compared exactly.
    EXPECT_NEAR(row[1], 64, 1);
    EXPECT_NEAR(row[2], 191, 1);
    EXPECT_EQ(row[3], 255);
}

TEST_P(GraphicsDeviceTest, ResourcesRejectBadInputAndStaleHandles) {
    const std::uint8_t three[3] = {1, 2, 3};
    EXPECT_FALSE(device->CreateTexture({2, 2, PixelFormat::R8}, three).IsValid()) << "wrong byte count";
    EXPECT_FALSE(device->CreateTexture({0, 2, PixelFormat::R8}, {}).IsValid()) << "empty size";

    // Empty data with a real size is allowed and makes a texture without initial contents. The
    // empty data above is therefore not what makes the zero-width call fail.
    const TextureId tex = device->CreateTexture({2, 2, PixelFormat::RGBA8}, {});
    ASSERT_TRUE(tex.IsValid());
    EXPECT_FALSE(device->IsRenderTarget(tex));
    EXPECT_FALSE(device->UpdateTexture(tex, three));
    Image img;
    EXPECT_FALSE(device->ReadPixels(tex, img)) << "a plain texture is not read back";
    device->DestroyTexture(tex);
    EXPECT_FALSE(device->Describe(tex).has_value());
    const TextureId reused = device->CreateTexture({2, 2, PixelFormat::RGBA8}, {});
    EXPECT_NE(reused, tex) << "a slot reused gets a new generation";
    // 2 x 2 RGBA8 needs exactly 16 bytes, so the size is right here and only the stale handle can
    // be the reason for the refusal.
    EXPECT_FALSE(device->UpdateTexture(tex, std::vector<std::uint8_t>(16)));

    const TextureId target = device->CreateRenderTarget({3, 2, PixelFormat::RGBA8});
    ASSERT_TRUE(device->ReadPixels(target, img));
    EXPECT_EQ(img.Width(), 3);
    EXPECT_EQ(img.Height(), 2);
    EXPECT_EQ(img.Format(), PixelFormat::RGBA8);
    for (std::uint8_t b : img.Pixels()) EXPECT_EQ(b, 0) << "a new render target starts cleared";
}

TEST_P(GraphicsDeviceTest, DrawsAreCounted) {
    const TextureId a = device->CreateRenderTarget({4, 4, PixelFormat::R8});
    const TextureId b = device->CreateRenderTarget({4, 4, PixelFormat::R8});
    // Zeroes the counters after the targets exist, so that only the copy and the draw below are
    // counted.
    device->ResetStats();
    device->Copy(a, b);
    const Quad quads[3] = {{{0, 0, 1, 1}}, {{1, 1, 1, 1}}, {{2, 2, 1, 1}}};
    device->DrawQuads(b, {a, BlendMode::Max}, quads);
    // A copy counts as a draw call of its own, with two triangles, as well as a copy. The three
    // quads go out as one call with 3 * 2 = 6 triangles.
    EXPECT_EQ(device->Stats().drawCalls, 2);
    EXPECT_EQ(device->Stats().copies, 1);
    EXPECT_EQ(device->Stats().triangles, 2 + 6);
}

// The lambda turns the parameter into the readable test name suffix, Gl or Null.
INSTANTIATE_TEST_SUITE_P(Devices, GraphicsDeviceTest, ::testing::Values(Kind::Gl, Kind::Null),
                         [](const ::testing::TestParamInfo<Kind>& p) { return p.param == Kind::Gl ? "Gl" : "Null"; });

}  // namespace
}  // namespace engine::render
