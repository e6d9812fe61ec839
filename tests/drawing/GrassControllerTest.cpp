// The grass roll controller: stamp widths from the roller size, the drawing
// switch, the roll-out counter and the published shader values.
#include <string>

#include <gtest/gtest.h>
#include "support/ParamName.h"

#include "support/DrawingFixture.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/PropertyId.h"

namespace verdant::test {
namespace {

using engine::render::PropertyId;

// Every test starts from a fresh drawing scene on a device without output, and reads results from
// the actor or from the shader values the renderer holds.
class GrassControllerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a scene that was not set up.
    void SetUp() override { ASSERT_TRUE(scene.Ok()); }
    // Gives null for a value nobody has published, so tests assert on the pointer before the first
    // read where that is in question.
    const engine::render::PropertyValue* Global(const char* name) {
        return scene.module->GetRenderer().Globals().Find(PropertyId::Of(name));
    }
    DrawingScene scene{std::make_unique<engine::render::NullDevice>(glm::ivec2(64, 64)), 64};
};

TEST_F(GrassControllerTest, StartUpFindsTheActorAndSetsWidthsForSizeOne) {
    EXPECT_EQ(scene.controller->GetIndentActor(), scene.actor);
    EXPECT_EQ(scene.controller->GetIndentDraw(), scene.surface);
    EXPECT_EQ(scene.actor->GetStWidth(), 8);
    EXPECT_EQ(scene.actor->GetDefaultStWidth(), 8);
    ASSERT_NE(Global("_W"), nullptr);
    EXPECT_EQ(Global("_W")->vector.x, 0.0f);
    ASSERT_NE(Global("_WidthRoll"), nullptr);
}

// One row of the width table: live is the actor's width after scaling by modifier, rebuild the
// default width, which stays at the unscaled brushWidth.
struct WidthCase {
    const char* name;
    int brushWidth;
    float modifier;
    int live;
    int rebuild;
};

// A class of its own, so that the plain tests can keep using the base fixture without a parameter.
class GrassControllerWidths : public GrassControllerTest, public ::testing::WithParamInterface<WidthCase> {};

// The product is cut, not rounded: 24 * 1.4 = 33.6 gives 33, and 1 * 0.5 gives 0. The default
// width ignores the modifier, so a scaled roller does not change what later rebuilds start from.
TEST_P(GrassControllerWidths, ScaledWidthIsTruncatedTowardZero) {
    const WidthCase& c = GetParam();
    scene.controller->brushWidth = c.brushWidth;
    scene.controller->rollWidth = 2.5f;
    scene.controller->UpdateSettings(c.modifier);
    EXPECT_EQ(scene.actor->GetStWidth(), c.live);
    EXPECT_EQ(scene.actor->GetDefaultStWidth(), c.rebuild);
    EXPECT_EQ(Global("_WidthRoll")->vector.x, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrassControllerWidths,
                         ::testing::Values(WidthCase{"SizeOne", 24, 1.0f, 24, 24},
                                           WidthCase{"SizeOnePointFour", 24, 1.4f, 33, 24},
                                           WidthCase{"BelowOneIsZero", 1, 0.5f, 0, 1},
                                           WidthCase{"Doubled", 20, 2.0f, 40, 20}),
                         verdant::test::ParamName{});

TEST_F(GrassControllerTest, DrawingSwitchReachesTheActor) {
    scene.controller->SetCanDrawStatus(true);
    EXPECT_TRUE(scene.actor->canDraw);
    scene.controller->SetCanDrawStatus(false);
    EXPECT_FALSE(scene.actor->canDraw);
}

// Each step adds the square of its length, so the sum depends on how the way is divided: two steps
// of 0.1 add 0.01 each, while one step of 0.2 would add 0.04.
TEST_F(GrassControllerTest, DistanceSumsSquaredStepsAndStillStepsAddNothing) {
    const float start = scene.controller->distance;
    scene.Step();
    EXPECT_EQ(scene.controller->distance, start) << "no movement, no distance";
    scene.player->GetTransform()->SetPosition({0.1f, 0.0f, 0.0f});
    scene.Step();
    scene.player->GetTransform()->SetPosition({0.2f, 0.0f, 0.0f});
    scene.Step();
    EXPECT_NEAR(scene.controller->distance - start, 0.02f, 1e-6f) << "two steps of 0.1 add 0.02";
    EXPECT_EQ(Global("_W")->vector.x, 0.0f) << "the roll-out value stays 0 while needRollOut is off";
    // Distance is counted whether or not the switch is on; the switch only decides whether it is
    // published. After the third step the sum has grown by 0.03, which times 70 accounts for 2.1
    // of the value.
    scene.controller->needRollOut = true;
    scene.player->GetTransform()->SetPosition({0.3f, 0.0f, 0.0f});
    scene.Step();
    EXPECT_NEAR(Global("_W")->vector.x, scene.controller->distance * 70.0f, 1e-4f);
}

// The first argument, the top colour, goes to _Color2 and the second to _Color1. Styling twice
// shows that a later level replaces the earlier colours rather than keeping the first ones.
TEST_F(GrassControllerTest, LevelStylingPublishesEachLevelsColours) {
    scene.controller->rollCoinAmount = 7.0f;
    scene.controller->smoothingBetweenСol = 0.25f;
    const engine::Color topA{0.1f, 0.8f, 0.2f, 1.0f}, bottomA{0.0f, 0.5f, 0.1f, 1.0f};
    scene.controller->SetRollGrassSettings(topA, bottomA);
    EXPECT_EQ(Global("_Spin")->vector.x, 7.0f);
    EXPECT_EQ(Global("_Smooth")->vector.x, 0.25f);
    EXPECT_EQ(Global("_Color2")->vector, topA);
    EXPECT_EQ(Global("_Color1")->vector, bottomA);

    scene.controller->rollWidth = 9.0f;  // not republished by level styling
    const engine::Color topB{0.9f, 0.9f, 0.1f, 1.0f}, bottomB{0.6f, 0.4f, 0.0f, 1.0f};
    scene.controller->SetRollGrassSettings(topB, bottomB);
    EXPECT_EQ(Global("_Color2")->vector, topB);
    EXPECT_EQ(Global("_Color1")->vector, bottomB);
    // The roller width is published by UpdateSettings, so changing the field and restyling must
    // leave the old value in place.
    EXPECT_NE(Global("_WidthRoll")->vector.x, 9.0f);
}

// The controller may exist before or without a vehicle, so its calls have to cope with having no
// actor. The stray actor shows that it does not settle for just any one in the scene: its width
// stays 0 and its switch off.
TEST(GrassControllerAlone, WithoutAPlayerWidthsAndSwitchesDoNothing) {
    engine::Engine engine;
    auto* controller = engine::CreateGameObject("GrassController")->AddComponent<GrassController>();
    auto* stray = engine::CreateGameObject("Stray")->AddComponent<IndentActor>();
    // One frame gives the controller its chance to look for an actor before the result is checked.
    engine.Frame(engine.GetTime().fixedDeltaTime);
    EXPECT_EQ(controller->GetIndentActor(), nullptr) << "an actor outside the tagged vehicle is not taken";
    controller->UpdateSettings(2.0f);
    controller->SetCanDrawStatus(true);
    EXPECT_FALSE(stray->canDraw);
    EXPECT_EQ(stray->GetStWidth(), 0);
    engine.Shutdown();
}

}  // namespace
}  // namespace verdant::test
