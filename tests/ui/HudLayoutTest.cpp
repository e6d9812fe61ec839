// The game HUD laid out at a phone's shapes: every element inside the safe
// margin of the screen, none over another, none over the vehicle.
#include <gtest/gtest.h>
#include "support/ParamName.h"

#include <string>
#include <utility>
#include <vector>

#include "support/GameScene.h"
#include "components/PlayerComponent.h"
#include "components/ProgressPanelComponent.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

struct ScreenCase {
    const char* name;
    glm::ivec2 size;
};

class HudLayoutTest : public ::testing::TestWithParam<ScreenCase> {};

engine::UiRect RectOf(const engine::Transform* t) {
    const auto* rect = t ? t->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetScreenRect() : engine::UiRect{};
}

TEST_P(HudLayoutTest, ElementsLieInsideTheSafeMarginAndApart) {
    GameScene scene(GetParam().size);
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    scene.Frames(3);
    GameUIScreen* hud = scene.Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->IsOpen()) << "the HUD opens with the game state";
    ProgressPanelComponent* panel = hud->ProgressPanelComponent.Get();
    const std::vector<std::pair<std::string, engine::UiRect>> elements = {
        {"money", RectOf(hud->MoneyText->GetTransform()->GetParent())},
        {"progress panel", RectOf(panel->GetTransform())},
        {"flag slot badge", RectOf(panel->flagPos->GetParent())},
        {"capacity bar", RectOf(hud->CapacitySlider->GetTransform())},
    };
    const engine::Vector2 screen(GetParam().size);
    const engine::Vector2 margin = screen * 0.03f;
    for (const auto& [name, r] : elements) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(r.IsEmpty());
        EXPECT_GE(r.x, margin.x - 0.5f);
        EXPECT_GE(r.y, margin.y - 0.5f);
        EXPECT_LE(r.x + r.width, screen.x - margin.x + 0.5f);
        EXPECT_LE(r.y + r.height, screen.y - margin.y + 0.5f);
    }
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j)
            EXPECT_TRUE(elements[i].second.Intersect(elements[j].second).IsEmpty())
                << elements[i].first << " overlaps " << elements[j].first;

    const engine::UiRect money = elements[0].second;
    EXPECT_GE(money.height, 0.06f * screen.y) << "the money reads at 6 % of the screen height at least";

    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 at = camera->WorldToScreenPoint(scene.Vehicle()->GetTransform()->GetPosition());
    ASSERT_GT(at.z, 0.0f) << "in front of the camera";
    const engine::Vector2 vehicle(at);
    EXPECT_LT(vehicle.y, screen.y * 0.5f) << "the vehicle sits in the lower half";
    for (const auto& [name, r] : elements) EXPECT_FALSE(r.Contains(vehicle)) << name << " covers the vehicle";
}

INSTANTIATE_TEST_SUITE_P(Phones, HudLayoutTest,
                         ::testing::Values(ScreenCase{"Portrait540x960", {540, 960}},
                                           ScreenCase{"Tall1080x2340", {1080, 2340}},
                                           ScreenCase{"Wide720x1280", {720, 1280}}),
                         verdant::test::ParamName{});

}  // namespace
}  // namespace verdant::test
