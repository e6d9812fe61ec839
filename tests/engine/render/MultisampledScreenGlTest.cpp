// The screen's multisampled surface on offscreen GL: flat frames go straight
// into the window, a 3D view starts the surface, and reading the screen back
// sees its smoothed edges.
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/GLDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"
#include "support/ParamName.h"

namespace engine::render {
namespace {

// The window is square so the diagonal that DrawHalf draws crosses one texel in each of the 32
// rows, which is where the smoothed count in the edge test comes from.
constexpr int kSize = 32;

struct Screen {
    std::unique_ptr<Window> window;
    std::unique_ptr<GLDevice> device;

    // A constructor cannot return an error, so a failed step adds a test failure and leaves device
    // null. Each test must therefore assert that device is not null before it uses it.
    explicit Screen(int samples) {
        // The last argument 0 keeps a driver that is already set in the environment. The variable
        // has to be in place before the window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings settings;
        settings.offscreen = true;
        settings.width = settings.height = kSize;
        settings.samples = samples;
        auto w = Window::Open(settings);
        if (!w) {
            ADD_FAILURE() << "no GL context: " << w.Error();
            return;
        }
        window = std::move(w.Value());
        auto d = GLDevice::Create(*window);
        if (!d) {
            ADD_FAILURE() << "no GL device: " << d.Error();
            return;
        }
        device = std::move(d.Value());
    }
    // The device was created on the window, so it is released while the window still exists.
    ~Screen() {
        device.reset();
        window.reset();
    }

    // White below the diagonal from the bottom-left to the top-right corner, on black.
    void DrawHalf(bool clearDepth) {
        PassDesc pass;
        pass.clearColor = true;
        // This flag is the one difference between a flat frame and a 3D view here. The triangle
        // itself is the same in both.
        pass.clearDepth = clearDepth;
        pass.constants.viewProjection = glm::ortho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        const glm::vec4 white(1.0f);
        // DrawVertices takes four corners. Repeating the top-right one shrinks the quad to a
        // single triangle, whose long side is the diagonal under test.
        const QuadVertex triangle[4] = {{{0, 0, 0}, {0, 0}, white},
                                        {{kSize, 0, 0}, {1, 0}, white},
                                        {{kSize, kSize, 0}, {1, 1}, white},
                                        {{kSize, kSize, 0}, {1, 1}, white}};
        device->BeginPass(pass);
        device->DrawVertices({triangle, {}, nullptr, nullptr});
        device->EndPass();
    }

    // Texels neither black nor white: edges the samples smoothed.
    int InBetweenTexels() {
        Image image;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns an int.
        EXPECT_TRUE(device->ReadPixels({}, image));
        // Each comparison adds 0 or 1. With four samples a texel covered by one of them is about
        // 64 and by three about 191, both well inside the limits of 20 and 235.
        int count = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) count += image.Texel(x, y)[0] > 20 && image.Texel(x, y)[0] < 235;
        return count;
    }
};

TEST(MultisampledScreen, AFlatFrameDrawsStraightIntoTheWindow) {
    Screen s(4);
    ASSERT_NE(s.device, nullptr);
    // The device reports the samples that were asked for even though a flat frame never makes the
    // surface, as the check after the draw shows.
    EXPECT_EQ(s.device->ScreenSamples(), 4);
    s.DrawHalf(false);
    s.device->ResolveScreen();
    EXPECT_FALSE(s.device->ScreenIsMultisampled()) << "no depth cleared: no 3D view, no surface";
    EXPECT_EQ(s.InBetweenTexels(), 0) << "one sample per pixel: hard edges";
    EXPECT_EQ(s.device->CheckErrors("flat frame"), 0);
}

struct SampleCase {
    std::string name;
    int samples;
    bool smooth;
};

class MultisampledScreenEdges : public ::testing::TestWithParam<SampleCase> {};

TEST_P(MultisampledScreenEdges, A3DViewIsSmoothedWhenSamplesAreAsked) {
    Screen s(GetParam().samples);
    ASSERT_NE(s.device, nullptr);
    // The first frame has to start the surface, the second draws into one that already exists.
    // Both must give the same result.
    for (int frame = 0; frame < 2; ++frame) {
        s.DrawHalf(true);
        EXPECT_EQ(s.device->ScreenIsMultisampled(), GetParam().smooth);
        // Read back without an explicit resolve: reading the screen resolves it.
        const int between = s.InBetweenTexels();
        if (GetParam().smooth) {
            // The diagonal passes through 32 texels. Asking for 16 leaves room for where the
            // driver places its samples.
            EXPECT_GE(between, kSize / 2) << "frame " << frame << ": the diagonal's texels are partly covered";
        } else {
            EXPECT_EQ(between, 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(s.device->CheckErrors("3D frames"), 0);
}

// A setting of 0 or 1 must give plain, hard edges, so one sample per pixel counts as no
// multisampling.
INSTANTIATE_TEST_SUITE_P(Samples, MultisampledScreenEdges,
                         ::testing::Values(SampleCase{"FourSamples", 4, true}, SampleCase{"NoSamples", 0, false},
                                           SampleCase{"OneSampleIsNone", 1, false}),
                         verdant::test::ParamName{});

}  // namespace
}  // namespace engine::render
