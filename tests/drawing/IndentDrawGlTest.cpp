// The ground mask drawn by the GPU (Mesa, offscreen) against the null
// device's CPU mask on the same stamps: headless runs must see the mask a
// window shows.
#include <cstdlib>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/DrawingFixture.h"
#include "support/GlTestContext.h"

namespace verdant::test {
namespace {

struct Stamp {
    int width;
    float x, y;
};

// Widths change between stamps (recreation), centres fall on halves, edges
// and corners (clipping), and stamps overlap (keeping what was marked).
std::vector<Stamp> Stamps() {
    std::vector<Stamp> stamps = {{24, 64.0f, 64.0f},   {24, 70.5f, 64.0f}, {24, 76.5f, 65.5f}, {33, 0.0f, 0.0f},
                                 {33, 127.0f, 127.9f}, {8, 3.5f, 120.0f},  {7, 40.2f, 40.7f},  {16, 128.0f, 10.0f},
                                 {5, 99.5f, 99.5f},    {1, 50.0f, 90.0f},  {2, 51.5f, 90.5f},  {40, 90.0f, 30.0f}};
    // A vehicle's track: a curve of close stamps.
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        stamps.push_back({12, 20.0f + t * 22.0f, 100.0f - t * t * 5.0f});
    }
    return stamps;
}

engine::render::Image StampAll(std::unique_ptr<engine::render::GraphicsDevice> device) {
    DrawingScene scene(std::move(device), 128, false);
    if (!scene.Ok()) return {};
    for (const Stamp& s : Stamps()) {
        if (scene.surface->stWidth != s.width) {
            scene.surface->stWidth = s.width;
            scene.surface->CreateStumpTex();
        }
        scene.surface->DrawAt(s.x, s.y, 1.0f);
    }
    return scene.Mask();
}

TEST(IndentDrawGl, GpuMaskMatchesTheCpuMaskWithinOneGreyLevel) {
    GlTestContext gl(engine::render::DefaultGlApi(), 64, 64);
    ASSERT_TRUE(gl.Ok());
    const engine::render::Image gpu = StampAll(std::move(gl.device));
    const engine::render::Image cpu = StampAll(std::make_unique<engine::render::NullDevice>(glm::ivec2(64, 64)));
    ASSERT_EQ(gpu.Width(), 128);
    ASSERT_EQ(cpu.Width(), 128);
    ASSERT_EQ(gpu.Height(), cpu.Height());
    int worst = 0, marked = 0;
    std::ostringstream where;
    for (int y = 0; y < cpu.Height(); ++y) {
        for (int x = 0; x < cpu.Width(); ++x) {
            const int a = gpu.Texel(x, y)[0], b = cpu.Texel(x, y)[0];
            marked += b > 0;
            const int d = std::abs(a - b);
            if (d > 1 && where.tellp() < 400) where << "(" << x << "," << y << ") gpu " << a << " cpu " << b << "; ";
            worst = std::max(worst, d);
        }
    }
    EXPECT_LE(worst, 1) << where.str();
    EXPECT_GT(marked, 2000) << "the stamps marked the mask";
}

}  // namespace
}  // namespace verdant::test
