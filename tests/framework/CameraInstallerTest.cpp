/*
 * Checks that CameraInstaller adjusts cameras so that the horizontal view of a target resolution
 * is kept on a screen of another ratio. The static functions are tested on bare numbers first. The
 * fixture then builds cameras and an installer in a scene and runs them either through Bootstrap
 * with Step or by calling Process directly. Process records base values in FovDictionary, and
 * later Resize calls start from those, so start-up or Process comes first. The screen size is
 * shared state and must be set before the call that reads it.
 */
#include "framework/CameraInstaller.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FrameworkTestScene.h"
#include "engine/log/LogCapture.h"
#include "engine/render/Screen.h"

using namespace verdant::test;

namespace {

using engine::Camera;
using engine::LogLevel;

// Width over height, about 0.4615. This is narrower than the 0.5625 of the usual target, so fitted
// values come out larger than their base.
constexpr float kPhoneRatio = 1080.0f / 2340.0f;

// The screen size is set through a static call and outlives the test object, so the destructor
// puts 540x960 in place for whatever runs next.
struct CameraInstallerTest : FrameworkFixture {
    CameraInstallerTest() { engine::Screen::SetSize(1080, 2340); }
    ~CameraInstallerTest() override { engine::Screen::SetSize(540, 960); }

    // The meaning of value depends on the projection: a field of view in degrees for a perspective
    // camera, an orthographic size otherwise. An orthographic camera's field of view is not
    // touched here and keeps the default of a new camera.
    Camera* AddCamera(const std::string& name, float value, bool orthographic = false) {
        auto* camera = engine::CreateGameObject(name)->AddComponent<Camera>();
        if (orthographic) {
            camera->SetProjection(engine::render::Projection::Orthographic);
            camera->SetOrthographicSize(value);
        } else {
            camera->SetFieldOfView(value);
        }
        return camera;
    }
    // The target of 1080x1920 gives the ratio 0.5625. Tests that need another target overwrite it
    // before start-up or Process.
    CameraInstaller* AddInstaller(bool scaleFOV = true) {
        auto* installer = engine::CreateGameObject("CameraInstaller")->AddComponent<CameraInstaller>();
        installer->scaleFOV = scaleFOV;
        installer->targetResolution = {1080.0f, 1920.0f};
        return installer;
    }
};

TEST(CameraFitting, KeepsTheHorizontalAngleOfTheTargetRatio) {
    // HorizontalAngle takes degrees but returns radians, hence the factor of 180/pi. Worked
    // through: tan(30°) * 0.5625 = 0.3248, whose arctangent is 17.99°, and twice that is 35.98°.
    EXPECT_NEAR(CameraInstaller::HorizontalAngle(60.0f, 0.5625f) * 57.29578f, 35.98f, 0.01f);
    // Going back to a vertical angle on the phone: 0.3248 / 0.4615 = 0.7036, whose arctangent is
    // 35.13°, doubled to 70.26°.
    EXPECT_NEAR(CameraInstaller::FittedValue(60.0f, 0.5625f, kPhoneRatio), 70.26f, 0.01f) << "wider on a taller screen";
    // An orthographic size goes through the same tangent formula as an angle. Plain scaling by
    // 0.5625 / 0.4615 would give 6.094, which the tolerance of 0.001 tells apart from 6.092.
    EXPECT_NEAR(CameraInstaller::FittedValue(5.0f, 0.5625f, kPhoneRatio), 6.092f, 0.001f);
    // A wider screen than the target narrows the vertical angle.
    EXPECT_LT(CameraInstaller::FittedValue(60.0f, 0.5625f, 0.75f), 60.0f);
    // With equal ratios the tangent and arctangent cancel out, so the base must come back for
    // small and large angles alike, up to rounding.
    for (float base : {5.0f, 30.0f, 60.0f, 90.0f})
        EXPECT_NEAR(CameraInstaller::FittedValue(base, 0.5625f, 0.5625f), base, 1e-4f) << base;
}

// The installer is never called here: Step runs the start-up, and Bootstrap has to find the
// installer and process it.
TEST_F(CameraInstallerTest, StartUpFitsTheListedCamerasAndLogsTheScreen) {
    engine::LogCapture log;
    AddBootstrap({GameStateID::Game});
    AddState(GameStateID::Game, "GameState");
    Camera* perspective = AddCamera("Main", 60.0f);
    Camera* orthographic = AddCamera("Map", 5.0f, true);
    Camera* unlisted = AddCamera("Other", 60.0f);
    CameraInstaller* installer = AddInstaller();
    installer->cameras = {perspective, orthographic};
    Step();

    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    EXPECT_NEAR(perspective->GetFieldOfView(), 70.26f, 0.01f);
    EXPECT_NEAR(orthographic->GetOrthographicSize(), 6.092f, 0.001f);
    EXPECT_FLOAT_EQ(orthographic->GetFieldOfView(), 60.0f) << "an orthographic camera changes its size only";
    EXPECT_FLOAT_EQ(unlisted->GetFieldOfView(), 60.0f);
    // Only listed cameras get an entry, in list order. The second member holds the base from
    // before fitting, so it reads 60 and 5 although the cameras already show 70.26 and 6.092.
    ASSERT_EQ(installer->FovDictionary().size(), 2u);
    EXPECT_FLOAT_EQ(installer->FovDictionary()[0].second, 60.0f);
    EXPECT_FLOAT_EQ(installer->FovDictionary()[1].second, 5.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Current screen size is 1080x2340. Aspect ratio is 0.46153846"));
}

TEST_F(CameraInstallerTest, AllCamerasTakesEveryActiveCameraOfTheScene) {
    Camera* first = AddCamera("First", 60.0f);
    Camera* second = AddCamera("Second", 40.0f);
    Camera* inactive = AddCamera("Inactive", 60.0f);
    // Deactivated before Process, because the search for cameras happens during that call.
    inactive->GetGameObject()->SetActive(false);
    CameraInstaller* installer = AddInstaller();
    installer->allCameras = true;
    installer->cameras = {inactive};  // ignored when allCameras

    installer->Process();

    ASSERT_EQ(installer->FovDictionary().size(), 2u);
    EXPECT_NEAR(first->GetFieldOfView(), 70.26f, 0.01f);
    // A second base value shows that each camera is fitted from its own angle: 40 becomes about
    // 47.8, not 70.26.
    EXPECT_NEAR(second->GetFieldOfView(), CameraInstaller::FittedValue(40.0f, 0.5625f, kPhoneRatio), 1e-4f);
    EXPECT_FLOAT_EQ(inactive->GetFieldOfView(), 60.0f);
}

TEST_F(CameraInstallerTest, ScreenOfTheTargetRatioLeavesTheCamerasAtTheirBase) {
    // Replaces the phone size set by the fixture. It must come before Process, which fits the
    // cameras to the current screen.
    engine::Screen::SetSize(1080, 1920);
    Camera* perspective = AddCamera("Main", 60.0f);
    Camera* orthographic = AddCamera("Map", 5.0f, true);
    CameraInstaller* installer = AddInstaller();
    installer->cameras = {perspective, orthographic};
    installer->Process();
    EXPECT_NEAR(perspective->GetFieldOfView(), 60.0f, 1e-4f);
    EXPECT_NEAR(orthographic->GetOrthographicSize(), 5.0f, 1e-5f);
}

// The phone ratio of 0.4615 lies below the clamp range of 0.5 to 0.6, yet the expected value uses
// it unchanged. Only the target ratio is brought into the range, and only when clampAspectRatio is
// set.
TEST_F(CameraInstallerTest, ClampingBoundsTheTargetRatioNotTheScreens) {
    struct Case {
        engine::Vector2 target;
        bool clamp;
        float ratio;
    };
    const Case cases[] = {
        {{1440.0f, 1920.0f}, true, 0.6f},     // 0.75 clamped to the maximum
        {{1440.0f, 1920.0f}, false, 0.75f},   // unclamped
        {{800.0f, 2000.0f}, true, 0.5f},      // 0.4 clamped to the minimum
        {{1080.0f, 1920.0f}, true, 0.5625f},  // inside the range
    };
    for (const Case& c : cases) {
        Camera* camera = AddCamera("Main", 60.0f);
        CameraInstaller* installer = AddInstaller();
        installer->targetResolution = c.target;
        installer->clampAspectRatio = c.clamp;
        installer->screenRatioClamp = {0.5f, 0.6f};
        installer->cameras = {camera};
        installer->Process();
        EXPECT_FLOAT_EQ(installer->TargetRatio(), c.ratio);
        // For the first case the target 1440 / 1920 = 0.75 is cut to 0.6, so the camera must match
        // a fit from 0.6 to the phone ratio, not one from 0.75.
        EXPECT_FLOAT_EQ(camera->GetFieldOfView(), CameraInstaller::FittedValue(60.0f, c.ratio, kPhoneRatio));
        // Both objects go at the end of the pass, so the next case starts without a camera or
        // installer left from this one.
        engine::DestroyImmediate(camera->GetGameObject());
        engine::DestroyImmediate(installer->GetGameObject());
    }
}

// With scaleFOV off, Process and AddCamera return silently and register nothing, even with both
// camera sources filled. Resize is an explicit request, so it says in the log why nothing
// happened.
TEST_F(CameraInstallerTest, SwitchedOffItChangesNothing) {
    Camera* camera = AddCamera("Main", 60.0f);
    CameraInstaller* installer = AddInstaller(/*scaleFOV=*/false);
    installer->cameras = {camera};
    installer->allCameras = true;

    engine::LogCapture log;
    installer->Process();
    installer->AddCamera(camera);
    // The streamed message is evaluated only when the expectation fails, that is when there is a
    // line, so front() is not reached on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_TRUE(installer->FovDictionary().empty());
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);

    installer->Resize();
    EXPECT_EQ(log.Lines(),
              (std::vector<engine::LogLine>{{LogLevel::Info, "Resize is disabled in Installer's settings"}}));
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);
}

// Fitting is not idempotent: feeding 70.26 back in would give about 81.2. Resize therefore has to
// start from the recorded base of 60.
TEST_F(CameraInstallerTest, ResizeStartsFromTheBaseValuesEveryTime) {
    Camera* camera = AddCamera("Main", 60.0f);
    CameraInstaller* installer = AddInstaller();
    installer->cameras = {camera};
    installer->Process();
    const float fitted = camera->GetFieldOfView();

    installer->Resize();
    installer->Resize();
    // Exact equality is intended, since the same base and the same ratios must repeat the same
    // calculation.
    EXPECT_EQ(camera->GetFieldOfView(), fitted) << "no drift";
    camera->SetFieldOfView(90.0f);
    installer->Resize();
    EXPECT_EQ(camera->GetFieldOfView(), fitted) << "a later change never becomes the base";

    engine::Screen::SetSize(1080, 1920);
    installer->Resize();
    EXPECT_NEAR(camera->GetFieldOfView(), 60.0f, 1e-4f);
}

TEST_F(CameraInstallerTest, AddCameraRegistersOnceAndResizesWhenAsked) {
    CameraInstaller* installer = AddInstaller();
    // Processes an installer with no cameras listed, so that both cameras below can enter only
    // through AddCamera.
    installer->Process();
    Camera* late = AddCamera("Late", 60.0f);
    Camera* quiet = AddCamera("Quiet", 60.0f);

    engine::LogCapture log;
    installer->AddCamera(late);
    EXPECT_NEAR(late->GetFieldOfView(), 70.26f, 0.01f);
    // A second capture would take 70.26 as the base and widen the view again. The duplicate is
    // logged and otherwise ignored, unlike one in the cameras list, which stops start-up.
    installer->AddCamera(late);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Camera was already added"));
    EXPECT_NEAR(late->GetFieldOfView(), 70.26f, 0.01f) << "not captured again from its fitted value";

    // Without autoResize the camera is only registered. It keeps 60 until the next Resize, which
    // fits it along with the others.
    installer->AddCamera(quiet, /*autoResize=*/false);
    EXPECT_FLOAT_EQ(quiet->GetFieldOfView(), 60.0f);
    installer->Resize();
    EXPECT_NEAR(quiet->GetFieldOfView(), 70.26f, 0.01f);
    EXPECT_EQ(installer->FovDictionary().size(), 2u);
}

// The camera still reads 60 afterwards, so the duplicate must be found before any camera is
// fitted. The recorder system would write to the journal if the game had started.
TEST_F(CameraInstallerTest, CameraListedTwiceStopsStartUp) {
    engine::LogCapture log;
    AddBootstrap({GameStateID::Game});
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Game, "GameState"), "play");
    Camera* camera = AddCamera("Main", 60.0f);
    CameraInstaller* installer = AddInstaller();
    installer->cameras = {camera, camera};
    Step(2);

    ASSERT_TRUE(bootstrap->HasFailed());
    EXPECT_NE(bootstrap->FailureMessage().find("'Main'"), std::string::npos) << bootstrap->FailureMessage();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "twice"));
    EXPECT_EQ(engine.ExitCode(), 1);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_TRUE(Journal().empty()) << "the game did not start";
}

struct NoRatioCase {
    const char* name;
    engine::Vector2 target;
    bool clamp;
    engine::Vector2 clampRange;
};

// Takes the parameter through WithParamInterface because the fixture already brings in
// testing::Test; TestWithParam would add that base a second time.
struct CameraInstallerNoRatio : CameraInstallerTest, testing::WithParamInterface<NoRatioCase> {};

// A ratio that is zero, negative, infinite or not a number cannot be fitted, so start-up has to
// fail with a message before a camera is changed.
TEST_P(CameraInstallerNoRatio, StopsStartUpWithAMessage) {
    const NoRatioCase& c = GetParam();
    engine::LogCapture log;
    AddBootstrap({GameStateID::Game});
    AddSystem<RecorderSystem<1>>(AddState(GameStateID::Game, "GameState"), "play");
    Camera* camera = AddCamera("Main", 60.0f);
    CameraInstaller* installer = AddInstaller();
    installer->cameras = {camera};
    installer->targetResolution = c.target;
    installer->clampAspectRatio = c.clamp;
    installer->screenRatioClamp = c.clampRange;
    Step(2);

    ASSERT_TRUE(bootstrap->HasFailed());
    EXPECT_NE(bootstrap->FailureMessage().find("CameraInstaller on 'CameraInstaller' has the target resolution"),
              std::string::npos)
        << bootstrap->FailureMessage();
    EXPECT_NE(bootstrap->FailureMessage().find("set targetResolution"), std::string::npos);
    EXPECT_EQ(engine.ExitCode(), 1);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f) << "no NaN field of view";
    EXPECT_TRUE(Journal().empty()) << "the game did not start";
    // A later Resize leaves the cameras alone too.
    installer->Resize();
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), 60.0f);
}

// In order, the ratios are 0/0, a division by zero, 0, -0.5625, and 0.5625 clamped into the range
// 0 to 0, which gives 0. The clamp range has no effect in the first four, where clamping is off.
// The names become part of the test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, CameraInstallerNoRatio,
                         testing::Values(NoRatioCase{"Default0x0", {0.0f, 0.0f}, false, {0.0f, 1.0f}},
                                         NoRatioCase{"NoHeight", {1080.0f, 0.0f}, false, {0.0f, 1.0f}},
                                         NoRatioCase{"NoWidth", {0.0f, 1920.0f}, false, {0.0f, 1.0f}},
                                         NoRatioCase{"Negative", {-1080.0f, 1920.0f}, false, {0.0f, 1.0f}},
                                         NoRatioCase{"ClampedToZero", {1080.0f, 1920.0f}, true, {0.0f, 0.0f}}),
                         [](const testing::TestParamInfo<NoRatioCase>& p) { return std::string(p.param.name); });

}  // namespace
