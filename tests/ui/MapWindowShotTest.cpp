// The open map window drawn by GL at a phone's two shapes and a landscape
// window: every element inside the screen's margin and apart from the
// others, and each level's number showing white on its button.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "components/MapButtonComponent.h"
#include "engine/render/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "support/GameScene.h"
#include "support/ParamName.h"
#include "systems/MapSystem.h"
#include "ui/MapUIScreen.h"

namespace verdant::test {
namespace {

// Opens the map window in a scene drawn by GL and checks it twice: first by the layout rectangles,
// then by the pixels read back from the drawn frame. The rectangles come first because they also
// tell the pixel check where to look for each number. The panel is held to the screen's margin and
// the elements to the panel, which together keeps the elements inside the margin. The animation
// has to be switched off before the window opens, since only two frames follow.
struct MapScreenCase {
    const char* name;
    glm::ivec2 size;
};

class MapWindowShotTest : public ::testing::TestWithParam<MapScreenCase> {};

// An object that is null or has no RectTransform gives an empty rect, which the emptiness
// assertion in the test then reports under the element's name.
engine::UiRect RectOf(const engine::GameObject* object) {
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetScreenRect() : engine::UiRect{};
}

// All three channels must be above 215, so a bright but tinted pixel such as (255, 255, 200) does
// not count. Softened glyph edges below the limit are left out as well.
bool White(const std::uint8_t* p) { return p[0] > 215 && p[1] > 215 && p[2] > 215; }

TEST_P(MapWindowShotTest, EveryElementInsideApartAndNumbered) {
    GameScene scene(GetParam().size);
    // Chosen before Load, so the scene is drawn by GL from its first frame on.
    scene.UseGl();
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    // Each GL frame is slow in software: the window opens at once, and a
    // frame or two lays it out and draws it.
    scene.Frames(2);
    auto* window = engine::FindObjectOfType<MapUIScreen>(true);
    window->animDuration = 0.0f;
    scene.GetBootstrap()->GetSystem<MapSystem>()->OpenMap();
    scene.Frames(2);
    ASSERT_TRUE(window->IsShown());

    std::vector<std::pair<std::string, engine::UiRect>> elements = {
        {"close button", RectOf(window->closeButton->GetGameObject())}};
    // MapIndex counts from zero; the names in the failure messages count from one, so index 0 is
    // reported as "level 1".
    for (const MapButton& entry : window->MapButtons())
        elements.emplace_back("level " + std::to_string(entry.MapIndex + 1),
                              RectOf(entry.MapButtonComponent->GetGameObject()));
    const engine::UiRect panel = RectOf(window->upgradesWindow.Get());
    const engine::Vector2 screen(GetParam().size);
    const engine::Vector2 margin = screen * 0.03f;
    EXPECT_GE(panel.x, margin.x - 0.5f);
    EXPECT_GE(panel.y, margin.y - 0.5f);
    EXPECT_LE(panel.x + panel.width, screen.x - margin.x + 0.5f);
    EXPECT_LE(panel.y + panel.height, screen.y - margin.y + 0.5f);
    for (const auto& [name, r] : elements) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(r.IsEmpty());
        EXPECT_GE(r.x, panel.x - 0.5f);
        EXPECT_GE(r.y, panel.y - 0.5f);
        EXPECT_LE(r.x + r.width, panel.x + panel.width + 0.5f);
        EXPECT_LE(r.y + r.height, panel.y + panel.height + 0.5f);
        // The smaller side of the element is measured against the shorter side of the screen: at
        // least 24.3 pixels at 540x960 and 32.4 at 1280x720.
        EXPECT_GE(std::min(r.width, r.height), 0.045f * std::min(screen.x, screen.y)) << "big enough to tap";
    }
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j)
            EXPECT_TRUE(elements[i].second.Intersect(elements[j].second).IsEmpty())
                << elements[i].first << " overlaps " << elements[j].first;

    engine::render::Image frame;
    ASSERT_TRUE(scene.Render().Device().ReadPixels({}, frame));
    // The layout rects are used as pixel coordinates below, which holds only if the picture has
    // the window's size.
    ASSERT_EQ(frame.Width(), GetParam().size.x);
    for (const MapButton& entry : window->MapButtons()) {
        const engine::UiRect r = RectOf(entry.MapButtonComponent->LevelText->GetGameObject());
        int white = 0, all = 0;
        // Both ends are cut to whole pixels and the upper one is left out: y 10.6 with height 20
        // covers rows 10 to 29. The inner loop's step also counts the pixels visited.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++all)
                white += White(frame.Texel(x, y)) ? 1 : 0;
        // More than one pixel in forty must be white, and below, fewer than half: of 1000 pixels,
        // 26 to 499 pass. An empty label rect gives 0 > 0 and fails here.
        EXPECT_GT(white * 40, all) << "level " << entry.MapIndex + 1 << "'s number shows (" << white << " of " << all
                                   << " pixels white)";
        EXPECT_LT(white * 2, all) << "and is a number, not a white box";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MapWindowShotTest,
                         ::testing::Values(MapScreenCase{"Portrait540x960", {540, 960}},
                                           MapScreenCase{"Tall1080x2340", {1080, 2340}},
                                           MapScreenCase{"Landscape1280x720", {1280, 720}}),
                         verdant::test::ParamName{});

}  // namespace
}  // namespace verdant::test
