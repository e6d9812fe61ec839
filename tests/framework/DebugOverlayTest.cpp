/*
 * Tests the debug overlay by drawing real frames and counting the pixels it leaves on a black
 * window. The overlay runs as an engine module: each test frame clears the window, lets the engine
 * run and reads the picture back, while key presses go in through the shared input state. A
 * separate test checks that creation fails with an error on an OpenGL ES context.
 */
#include "framework/DebugOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/input/InputState.h"
#include "support/GlTestContext.h"
#include "engine/render/Image.h"

namespace {

using engine::render::GlApi;
using verdant::test::GlTestContext;

struct DebugOverlayTest : testing::Test {
    // Clears the window to black, runs a frame and counts the pixels that
    // are not black any more.
    int FrameAndCountDrawnPixels() {
        // The clear has to come before the frame, so that leftovers of the previous one are not
        // counted.
        gl.device->Clear(engine::render::TextureId{}, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        engine.Frame(0.02f);
        engine::render::Image image;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns int.
        EXPECT_TRUE(gl.device->ReadPixels(engine::render::TextureId{}, image));
        int drawn = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const uint8_t* texel = image.Texel(x, y);
                if (texel[0] || texel[1] || texel[2]) ++drawn;
            }
        return drawn;
    }
    // The input frame begins first, so that the press belongs to the frame the engine runs next.
    void PressToggle() {
        input.BeginFrame();
        input.PressKey(engine::Key::F1);
    }
    void NextInputFrame() { input.BeginFrame(); }

    GlTestContext gl{engine::render::DefaultGlApi(), 480, 640};
    engine::Engine engine;
    engine::InputState input;
};

TEST_F(DebugOverlayTest, F1ShowsTheInspectorOverTheFrameAndHidesItAgain) {
    ASSERT_TRUE(gl.Ok());
    engine::CreateGameObject("World");
    auto created = DebugOverlay::Create(*gl.window, engine);
    ASSERT_TRUE(created) << created.Error();
    DebugOverlay& overlay = *created.Value();
    engine.AddModule(&overlay);

    EXPECT_EQ(FrameAndCountDrawnPixels(), 0) << "hidden at first";
    EXPECT_FALSE(overlay.IsVisible());

    PressToggle();
    EXPECT_GT(FrameAndCountDrawnPixels(), 1000);
    EXPECT_TRUE(overlay.IsVisible());
    ASSERT_FALSE(overlay.Content().scenes.empty());
    ASSERT_EQ(overlay.Content().scenes[0].nodes.size(), 1u);
    EXPECT_EQ(overlay.Content().scenes[0].nodes[0].name, "World");

    NextInputFrame();  // F1 still held: no new press
    EXPECT_GT(FrameAndCountDrawnPixels(), 1000);

    // The key must go up first, or the next press would be the same held key and not toggle.
    input.ReleaseKey(engine::Key::F1);
    PressToggle();
    EXPECT_EQ(FrameAndCountDrawnPixels(), 0);
    EXPECT_FALSE(overlay.IsVisible());
    // The overlay lives in a local of this test while the engine is a fixture member and outlives
    // it, so the module is removed before returning.
    engine.RemoveModule(&overlay);
}

TEST(DebugOverlayGles, RefusesAnOpenGlEsContext) {
    // Uses its own context, since the one in the fixture is made with the default API.
    GlTestContext gl{GlApi::Es30, 64, 64};
    ASSERT_TRUE(gl.Ok());
    engine::Engine engine;
    auto created = DebugOverlay::Create(*gl.window, engine);
    ASSERT_FALSE(created);
    EXPECT_NE(created.Error().find("desktop OpenGL"), std::string::npos) << created.Error();
}

}  // namespace
