// The game HUD laid out at phone and desktop shapes, also after the window
// changed shape: every element inside the safe margin of the screen, none
// over another, none over the vehicle; and the camera showing at least the
// portrait field whatever shape the window has or had.
#include <gtest/gtest.h>
#include "support/ParamName.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/GameScene.h"
#include "components/LevelBadgeComponent.h"
#include "components/PlayerComponent.h"
#include "components/ProgressPanelComponent.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/GameData.h"
#include "ui/GameUIScreen.h"
#include "ui/SettingsComponent.h"

namespace verdant::test {
namespace {

// Loads the game scene for a window shape, runs frames until the view has settled, then reads
// screen rectangles and camera angles back as numbers. A layout case goes through OpenAt, which
// loads at the opening size, resizes if the case asks for it and hands over to Settle; the test
// body measures only after that. The camera test skips Settle and compares fields of view with a
// reference taken from a separate scene. Rectangles, screen points and window sizes share one
// pixel space, so they are compared directly.
struct ScreenCase {
    const char* name;
    glm::ivec2 size;
    // The window opened at this size and was then resized to `size`.
    std::optional<glm::ivec2> openedAt;
};

class HudLayoutTest : public ::testing::TestWithParam<ScreenCase> {};

// Gives an empty rect for a null transform or an object without a RectTransform, so a missing
// element shows up as a failed emptiness check in the test rather than as a crash here.
engine::UiRect HudRectOf(const engine::Transform* t) {
    const auto* rect = t ? t->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetScreenRect() : engine::UiRect{};
}

// Until the level is in place and the camera is back behind the vehicle.
void Settle(GameScene& scene) {
    // Looked up once, so the scene must already be loaded when Settle is called. With no rig the
    // early exit cannot be taken and the loop runs its full 900 frames.
    const engine::CameraRig* rig = engine::FindObjectOfType<engine::CameraRig>();
    for (int i = 0; i < 900; ++i) {
        scene.Frames(1);
        const bool placed = scene.Game() && scene.Game()->canMove;
        // Three things must hold together: the level accepts movement, the rig is not showing an
        // area, and the shown distance is within 0.05 of the configured one. Measuring earlier
        // would catch the vehicle at a passing place on the screen.
        if (placed && rig && !rig->IsShowingArea() && std::fabs(rig->ShownDistance() - rig->cameraDistance) < 0.05f)
            break;
    }
    scene.Frames(30);  // the rig's smoothing closes in
}

// Returns void because gtest's ASSERT macros need it. A failed load leaves only this function, so
// the caller has to check HasFatalFailure before it uses the scene.
void OpenAt(GameScene& scene, const ScreenCase& c) {
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    scene.Frames(3);
    // The three frames already run at the opening size let the HUD and camera take that shape
    // first, so the resize is a real change; three more let them react to it.
    if (c.openedAt) {
        scene.Resize(c.size);
        scene.Frames(3);
    }
    Settle(scene);
}

TEST_P(HudLayoutTest, ElementsLieInsideTheSafeMarginAndApart) {
    const ScreenCase& c = GetParam();
    // The scene starts at the opening size when there is one: PortraitResizedToLandscape starts at
    // 540x960 and only OpenAt brings it to 1280x720. The checks below use c.size, the final shape.
    GameScene scene(c.openedAt.value_or(c.size));
    OpenAt(scene, c);
    if (HasFatalFailure()) return;
    GameUIScreen* hud = scene.Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->IsOpen()) << "the HUD opens with the game state";
    ProgressPanelComponent* panel = hud->ProgressPanelComponent.Get();
    const auto* settings = engine::FindObjectOfType<SettingsComponent>();
    ASSERT_NE(settings, nullptr);
    const std::vector<std::pair<std::string, engine::UiRect>> elements = {
        {"money", HudRectOf(hud->MoneyText->GetTransform()->GetParent())},
        {"progress panel", HudRectOf(panel->GetTransform())},
        {"flag slot badge", HudRectOf(panel->flagPos->GetParent())},
        {"capacity bar", HudRectOf(hud->CapacitySlider->GetTransform())},
        {"settings button", HudRectOf(settings->settingButton->GetTransform())},
    };
    const engine::Vector2 screen(c.size);
    // The margin is 3 % of each axis by itself: 38.4 by 21.6 pixels at 1280x720. The half pixel in
    // the comparisons allows for rounding in the layout.
    const engine::Vector2 margin = screen * 0.03f;
    for (const auto& [name, r] : elements) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(r.IsEmpty());
        EXPECT_GE(r.x, margin.x - 0.5f);
        EXPECT_GE(r.y, margin.y - 0.5f);
        EXPECT_LE(r.x + r.width, screen.x - margin.x + 0.5f);
        EXPECT_LE(r.y + r.height, screen.y - margin.y + 0.5f);
    }
    // Starting j after i takes each pair once and never compares an element with itself; five
    // elements make ten pairs.
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j)
            EXPECT_TRUE(elements[i].second.Intersect(elements[j].second).IsEmpty())
                << elements[i].first << " overlaps " << elements[j].first;

    // The badge's number reads beside its flag, not over it.
    const auto* badge = engine::FindObjectOfType<LevelBadgeComponent>();
    ASSERT_NE(badge, nullptr);
    // Taken by position: index 2 is the flag slot badge and index 0, further down, the money.
    // Reordering the list above means changing these indices too.
    const engine::UiRect badgeRect = elements[2].second;
    const engine::UiRect number = HudRectOf(badge->levelText->GetTransform());
    const engine::UiRect flag = HudRectOf(badge->litFlag->GetTransform());
    EXPECT_TRUE(number.Intersect(flag).IsEmpty()) << "the level number overlaps the badge's flag";
    for (const engine::UiRect& part : {number, flag}) {
        // A part lies wholly in the badge exactly when cutting it to the badge loses no area, so
        // the two areas are compared, with one square pixel of slack.
        const engine::UiRect inside = part.Intersect(badgeRect);
        EXPECT_NEAR(inside.width * inside.height, part.width * part.height, 1.0f) << "inside the badge";
    }
    EXPECT_GE(number.height, 0.5f * badgeRect.height) << "the number is the badge's main content";

    const engine::UiRect money = elements[0].second;
    // The lower bound follows the screen height and the upper one the shorter side, so tall
    // screens leave the narrowest band: 140.4 to 172.8 pixels at 1080x2340, against 43.2 to 115.2
    // at 1280x720.
    const float shorter = static_cast<float>(std::min(c.size.x, c.size.y));
    EXPECT_GE(money.height, 0.06f * screen.y) << "the money reads at 6 % of the screen height at least";
    EXPECT_LE(money.height, 0.16f * shorter) << "the HUD keeps its size to the shorter side";
    // All of the HUD together leaves most of the screen to the field.
    float covered = 0.0f;
    // Adding up the areas counts no pixel twice as long as the elements are apart, which the pair
    // check above covers. At 1280x720 the limit is 184320 square pixels.
    for (const auto& [name, r] : elements) covered += r.width * r.height;
    EXPECT_LT(covered, 0.2f * screen.x * screen.y);

    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Screen y grows upwards here, so the lower half means small values: at a height of 720 the
    // vehicle must lie between 108 and 360. Depth is asserted first because the x and y of a point
    // behind the camera say nothing about where it is seen.
    const engine::Vector3 at = camera->WorldToScreenPoint(scene.Vehicle()->GetTransform()->GetPosition());
    ASSERT_GT(at.z, 0.0f) << "in front of the camera";
    const engine::Vector2 vehicle(at);
    EXPECT_LT(vehicle.y, screen.y * 0.5f) << "the vehicle sits in the lower half";
    EXPECT_GT(vehicle.y, screen.y * 0.15f) << "clear of the bottom edge";
    for (const auto& [name, r] : elements) EXPECT_FALSE(r.Contains(vehicle)) << name << " covers the vehicle";
}

// An empty third field means the window opened at its final size. The last three cases end in
// shapes that are also opened directly, and must meet the same limits after the change.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(ScreenCase{"Portrait540x960", {540, 960}, {}},
                                           ScreenCase{"Tall1080x2340", {1080, 2340}, {}},
                                           ScreenCase{"Wide720x1280", {720, 1280}, {}},
                                           ScreenCase{"Landscape1280x720", {1280, 720}, {}},
                                           ScreenCase{"Landscape1920x1080", {1920, 1080}, {}},
                                           ScreenCase{"PortraitResizedToLandscape", {1280, 720}, glm::ivec2{540, 960}},
                                           ScreenCase{"LandscapeResizedToPortrait", {540, 960}, glm::ivec2{1280, 720}},
                                           ScreenCase{"TallResizedToWide", {1920, 1080}, glm::ivec2{1080, 2340}}),
                         verdant::test::ParamName{});

// Turns the vertical field of view into the horizontal one: the tangent of the half angle scales
// with the aspect, not the angle itself. A vertical 60 degrees at 9:16 gives atan(0.577 * 0.5625)
// * 2, about 36 degrees.
float HorizontalDegrees(const engine::Camera& camera) {
    const float half = glm::radians(camera.GetFieldOfView()) * 0.5f;
    return glm::degrees(2.0f * std::atan(std::tan(half) * camera.Aspect()));
}

// The portrait phone the camera was set up for is the reference: no window
// shape sees less of the field, and a shape sees the same whether the window
// opened so or was resized to it.
TEST(CameraField, NoWindowShapeSeesLessThanThePortraitReference) {
    // Plain numbers are kept outside the inner block because the reference scene is destroyed at
    // its end, before the next scene is created.
    float referenceVertical = 0.0f, referenceHorizontal = 0.0f;
    {
        GameScene scene({1080, 1920});
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);
        referenceVertical = engine::Camera::Main()->GetFieldOfView();
        referenceHorizontal = HorizontalDegrees(*engine::Camera::Main());
    }
    const glm::ivec2 shapes[] = {{540, 960}, {1080, 2340}, {1280, 720}, {1920, 1080}};
    const glm::ivec2 openings[] = {{540, 960}, {1280, 720}, {1080, 2340}};
    for (const glm::ivec2 shape : shapes) {
        // Holds the field of view from the first opening of this shape. The first comparison is
        // therefore with itself; the second and third show whether the opening size left a trace.
        std::optional<float> fresh;
        for (const glm::ivec2 opened : openings) {
            SCOPED_TRACE(testing::Message()
                         << "opened at " << opened.x << "x" << opened.y << ", now " << shape.x << "x" << shape.y);
            GameScene scene(opened);
            std::string error;
            ASSERT_TRUE(scene.Load(error)) << error;
            scene.Frames(3);
            scene.Resize(shape);
            scene.Frames(3);
            const engine::Camera& camera = *engine::Camera::Main();
            // Both directions are checked because either can be the tight one. A window narrower
            // than the reference, such as 1080x2340, needs a larger vertical angle to keep the
            // horizontal one, while a landscape window is wide enough already and must hold the
            // vertical one.
            EXPECT_GE(camera.GetFieldOfView(), referenceVertical - 0.01f);
            EXPECT_GE(HorizontalDegrees(camera), referenceHorizontal - 0.01f);
            if (!fresh) fresh = camera.GetFieldOfView();
            EXPECT_NEAR(camera.GetFieldOfView(), *fresh, 0.01f) << "the same view whichever shape it opened at";
        }
    }
}

}  // namespace
}  // namespace verdant::test
