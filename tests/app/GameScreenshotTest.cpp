// The game's first seconds drawn by the real renderer (offscreen GL): the
// autoplay driver at the wheel, the vehicle and the HUD on the picture at a
// phone's two shapes.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/WindowEnvironment.h"

namespace verdant::test {
namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(int x, int yFromTop) const {
        return rgba.data() + (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    }
};

bool Yellowish(const unsigned char* p) { return p[0] > 190 && p[1] > 120 && p[1] < 230 && p[2] < 110; }

struct SizeCase {
    const char* name;
    int width;
    int height;
};

class GameScreenshotTest : public ::testing::TestWithParam<SizeCase> {
protected:
    Shot Take() {
        const fs::path file = dir / "shot.png";
        const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        auto run = ChildProcess::Run(VERDANT_BINARY,
                                     {"--autoplay", "--screenshot", file.string(), "--frames", "180", "--size", size,
                                      "--data-dir", (dir / "data").string(), "--seed", "5"},
                                     240, WindowEnvironment(dir, "offscreen"));
        Shot shot;
        EXPECT_TRUE(run.exited && run.exitCode == 0) << run.err;
        int n = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &shot.width, &shot.height, &n, 4);
        if (!pixels) return shot;
        shot.rgba.assign(pixels, pixels + static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4);
        stbi_image_free(pixels);
        return shot;
    }

    ScratchDir dir;
};

TEST_P(GameScreenshotTest, ShowsTheVehicleBelowTheHudAndTheCoinTopLeft) {
    const Shot shot = Take();
    ASSERT_EQ(shot.width, GetParam().width);
    ASSERT_EQ(shot.height, GetParam().height);
    // The coin of the money counter: canvas units of a 1080-wide canvas.
    const float unit = static_cast<float>(shot.width) / 1080.0f;
    const int coinX = static_cast<int>((0.03f * 1080.0f + 11.0f + 64.0f) * unit);
    const int coinY = static_cast<int>(0.045f * static_cast<float>(shot.height) + 75.0f * unit);
    EXPECT_TRUE(Yellowish(shot.At(coinX, coinY))) << "the coin at " << coinX << ", " << coinY;

    // The vehicle's yellow body in the lower part of the screen, away from the HUD's top rows.
    int body = 0;
    for (int y = shot.height / 3; y < shot.height * 9 / 10; ++y)
        for (int x = 0; x < shot.width; ++x) body += Yellowish(shot.At(x, y)) ? 1 : 0;
    EXPECT_GT(body, shot.width * shot.height / 400) << "the vehicle shows";
}

INSTANTIATE_TEST_SUITE_P(Phones, GameScreenshotTest,
                         ::testing::Values(SizeCase{"Portrait540x960", 540, 960},
                                           SizeCase{"Tall1080x2340", 1080, 2340}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace verdant::test
