/*
 * Writes images to PNG files and decodes them again with stb_image, so what is checked is the file
 * itself and not the writer's own view of it. The tests cover row order, the errors for images,
 * paths and devices that can't be written or read, and a capture of a real GL window surface.
 * Files go into a scratch directory made for each test.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "support/GlTestContext.h"
#include "support/ScratchDir.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Screenshot.h"

using verdant::test::GlTestContext;
using verdant::test::ScratchDir;

namespace engine::render {
namespace {

TEST(Screenshot, PngHoldsTheImageTopRowFirst) {
    verdant::test::ScratchDir dir;
    // Row 0 is the image's bottom while a PNG starts at the top, so the writer has to flip the
    // rows.
    Image image(3, 2, PixelFormat::RGBA8);
    const std::uint8_t bottom[4] = {255, 0, 0, 255}, top[4] = {0, 0, 255, 255};
    for (int x = 0; x < 3; ++x) {
        image.StoreBytes(x, 0, bottom);
        image.StoreBytes(x, 1, top);
    }
    auto written = Screenshot::WritePng(dir.Path() / "shot.png", image);
    ASSERT_TRUE(written) << written.Error();
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the stride at 4 bytes a pixel. The second row therefore starts
    // at byte 3 * 4 = 12.
    unsigned char* data = stbi_load(written.Value().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(data[2], 255) << "first file row is the image's top (blue)";
    EXPECT_EQ(data[3 * 4], 255) << "second file row is the bottom (red)";
    stbi_image_free(data);
}

TEST(Screenshot, FailuresSayWhy) {
    ScratchDir dir;
    Image empty;
    auto e = Screenshot::WritePng(dir / "never.png", empty);
    EXPECT_FALSE(e);
    // A valid image, so the path is the only thing left to fail.
    Image one(1, 1, PixelFormat::R8);
    auto unwritable = Screenshot::WritePng("/nonexistent/dir/shot.png", one);
    ASSERT_FALSE(unwritable);
    EXPECT_NE(unwritable.Error().find("/nonexistent/dir/shot.png"), std::string::npos);
    NullDevice device;
    auto screen = Screenshot::Capture(device, {}, dir / "never.png");
    ASSERT_FALSE(screen);
    // Both the empty image and the null device were given this name, so one check covers both.
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
    EXPECT_NE(screen.Error().find("null device"), std::string::npos);
}

TEST(Screenshot, CapturesTheWindowSurface) {
    // Width and height differ, so swapped sides would show.
    verdant::test::GlTestContext gl(engine::render::DefaultGlApi(), 32, 48);
    ASSERT_TRUE(gl.Ok());
    verdant::test::ScratchDir dir;
    gl.device->Clear({}, {0, 1, 0, 1});
    auto shot = Screenshot::Capture(*gl.device, {}, dir.Path() / "screen.png");
    ASSERT_TRUE(shot) << shot.Error();
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(shot.Value().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(data[1], 255);
    EXPECT_EQ(data[0], 0);
    stbi_image_free(data);
}

}  // namespace
}  // namespace engine::render
