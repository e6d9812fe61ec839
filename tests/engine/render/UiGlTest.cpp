// Text and shapes on the GPU: one atlas, one draw.
#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/UiShapes.h"

using verdant::test::GlTestContext;

namespace engine::render {
namespace {

TEST(UiGl, TextAndShapesDrawFromOneAtlasInOneDraw) {
    verdant::test::GlTestContext gl(engine::render::DefaultGlApi(), 128, 128);
    ASSERT_TRUE(gl.Ok());
    ShaderLibrary shaders(*gl.device);
    auto renderer = Renderer::Create(*gl.device, shaders);
    ASSERT_TRUE(renderer) << renderer.Error();
    auto font = Font::Load(*gl.device);
    ASSERT_TRUE(font) << font.Error();
    const TextureId target = gl.device->CreateRenderTarget({128, 128, PixelFormat::RGBA8});
    gl.device->Clear(target, {0, 0, 0, 1});

    std::vector<QuadVertex> quads;
    // The shapes and the text append to one list and take their texture coordinates from the same
    // font atlas, which is what lets a single submit and a single draw cover them all.
    UiShapes::RoundedRect(quads, font.Value()->Shapes(), {4, 4, 120, 50}, 20, {0, 0, 1, 1});
    UiShapes::Circle(quads, font.Value()->Shapes(), {100, 100}, 20, {0, 1, 0, 1});
    TextStyle style{60.0f, {1, 0, 0, 1}};
    font.Value()->Layout("l", {10, 60, 60, 64}, style, quads);
    Renderer& r = *renderer.Value();
    r.BeginFrame();
    r.SubmitUi(quads, font.Value()->Atlas());
    r.RenderUi(target);
    EXPECT_EQ(r.Stats().uiDrawCalls, 1);

    Image img;
    ASSERT_TRUE(gl.device->ReadPixels(target, img));
    // Alpha is fixed at 255, so only the colour channels are compared.
    auto px = [&](int x, int y) { return glm::ivec4(img.Texel(x, y)[0], img.Texel(x, y)[1], img.Texel(x, y)[2], 255); };
    EXPECT_EQ(px(64, 30), glm::ivec4(0, 0, 255, 255)) << "inside the panel";
    // The corner's arc is centred at (24, 24) with radius 20. Pixel (5, 5) is about 26 away from
    // that centre, so it stays black.
    EXPECT_EQ(px(5, 5), glm::ivec4(0, 0, 0, 255)) << "the panel's rounded corner leaves the corner pixel";
    EXPECT_EQ(px(64, 5), glm::ivec4(0, 0, 255, 255)) << "its straight bottom edge does not";
    EXPECT_EQ(px(100, 100), glm::ivec4(0, 255, 0, 255)) << "circle centre";
    // 16 pixels off in both directions is about 22 from the centre, just beyond the radius of 20.
    EXPECT_EQ(px(84, 84), glm::ivec4(0, 0, 0, 255)) << "outside the circle, inside its square";
    // The 'l' is a vertical stroke: some pixel on its line is red.
    int red = 0;
    // The row crosses the stroke. Edge pixels are blended, so only those above 200 count, and at
    // least three are needed.
    for (int x = 10; x < 40; ++x) red += img.Texel(x, 90)[0] > 200 ? 1 : 0;
    EXPECT_GT(red, 2);
    EXPECT_EQ(gl.device->CheckErrors("ui"), 0);
}

}  // namespace
}  // namespace engine::render
