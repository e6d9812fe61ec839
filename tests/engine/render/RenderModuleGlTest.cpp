// The scene drawn on offscreen GL (Mesa's software rasteriser), pixels checked.
#include <gtest/gtest.h>

#include "support/SceneGlFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"

using verdant::test::SceneGl;

namespace engine::test {
namespace {

// Compares channel by channel. The default tolerance of 1 covers colours that fall between two
// byte values, such as 0.1 * 255 = 25.5.
bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 1) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

TEST(RenderModuleGl, ARedCubeIsDrawnWhereTheCameraSeesIt) {
    SceneGl scene(160, 120);
    ASSERT_TRUE(scene.Ok());
    GameObject* cameraObject = CreateGameObject("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0, 0, -6});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1.0f});

    MaterialAsset red;
    // Unlit shows the material colour unchanged, so this cube can be checked for exactly (255, 0,
    // 0) in spite of its rotation and the light.
    red.shader = "Unlit";
    red.color = {1, 0, 0, 1};
    GameObject* cube = CreateGameObject("Cube");
    cube->GetTransform()->SetPosition({1.5f, 0.5f, 0});
    cube->GetTransform()->SetEulerAngles({20, 30, 0});
    auto* renderer = cube->AddComponent<MeshRenderer>();
    renderer->SetMaterialAsset(&red);
    renderer->SetPrimitive(PrimitiveShape::Box);

    MaterialAsset litRed;
    // No shader is set here, so this cube gets the asset's default one, which the checks below
    // expect to react to the light.
    litRed.color = {1, 0, 0, 1};
    GameObject* lit = CreateGameObject("Lit cube");
    lit->GetTransform()->SetPosition({-1.5f, -0.5f, 0});
    auto* litRenderer = lit->AddComponent<MeshRenderer>();
    litRenderer->SetMaterialAsset(&litRed);
    litRenderer->SetPrimitive(PrimitiveShape::Box);
    GameObject* sun = CreateGameObject("Sun");
    sun->GetTransform()->SetEulerAngles({30, 20, 0});  // from behind the camera, downwards
    sun->AddComponent<Light>()->SetIntensity(0.5f);

    scene.Frame();
    // The camera's background in bytes: 25.5, 51 and 76.5, rounded. Near accepts either neighbour
    // of the two halves.
    const glm::ivec3 background(26, 51, 77);
    // The probe position comes from the camera's own projection, so the test also checks that
    // WorldToScreenPoint and the drawn image agree.
    const Vector3 at = Camera::Main()->WorldToScreenPoint(cube->GetTransform()->GetPosition());
    // The image is 160 wide, so 80 is the centre, and a positive world x must land to its right.
    EXPECT_GT(at.x, 80.0f) << "right of centre";
    EXPECT_EQ(scene.Rgb(static_cast<int>(at.x), static_cast<int>(at.y)), glm::ivec3(255, 0, 0));
    const Vector3 litAt = Camera::Main()->WorldToScreenPoint(lit->GetTransform()->GetPosition());
    const glm::ivec3 shaded = scene.Rgb(static_cast<int>(litAt.x), static_cast<int>(litAt.y));
    // Shading may change how bright the red is but must not add green or blue. The exact value is
    // left open.
    EXPECT_GT(shaded.r, 100) << "lit red";
    EXPECT_LT(shaded.r, 255) << "but shaded, not flat";
    EXPECT_EQ(shaded.g, 0);
    EXPECT_EQ(shaded.b, 0);
    // Three points near the corners and the image centre, which lies in the gap between the cubes
    // at x = 1.5 and x = -1.5.
    for (const glm::ivec2 p : {glm::ivec2(2, 2), glm::ivec2(157, 117), glm::ivec2(80, 60), glm::ivec2(2, 117)}) {
        EXPECT_TRUE(Near(scene.Rgb(p.x, p.y), background)) << p.x << "," << p.y;
    }
    // The cube's silhouette stays around its projected centre: a point one
    // cube-width further right is background again.
    const Vector3 beyond =
        Camera::Main()->WorldToScreenPoint(cube->GetTransform()->GetPosition() + Vector3(1.2f, 0, 0));
    EXPECT_TRUE(Near(scene.Rgb(static_cast<int>(beyond.x), static_cast<int>(beyond.y)), background));

    // Moving the cube moves the red.
    cube->GetTransform()->SetPosition({-1.5f, 1.5f, 0});
    // The old position must show the background again, which proves both that the new transform
    // was used and that the previous frame was cleared.
    scene.Frame();
    EXPECT_TRUE(Near(scene.Rgb(static_cast<int>(at.x), static_cast<int>(at.y)), background));
    const Vector3 moved = Camera::Main()->WorldToScreenPoint({-1.5f, 1.5f, 0});
    EXPECT_EQ(scene.Rgb(static_cast<int>(moved.x), static_cast<int>(moved.y)), glm::ivec3(255, 0, 0));
}

TEST(RenderModuleGl, ADisabledRendererIsNotDrawnAndAnInstanceColourIsItsOwn) {
    SceneGl scene(64, 64);
    ASSERT_TRUE(scene.Ok());
    GameObject* cameraObject = CreateGameObject("Camera");
    cameraObject->GetTransform()->SetPosition({0, 0, -3});
    cameraObject->AddComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
    MaterialAsset white;
    white.shader = "Unlit";
    // Both boxes share the one white asset, which is what makes the colour change below a real
    // check. At 0.8 wide and centred on -0.6 and 0.6, they leave a gap of 0.4 between them.
    auto make = [&](float x) {
        GameObject* go = CreateGameObject("Box");
        go->GetTransform()->SetPosition({x, 0, 0});
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMaterialAsset(&white);
        r->SetPrimitive(PrimitiveShape::Box, {0.8f, 0.8f, 0.8f});
        return r;
    };
    MeshRenderer* left = make(-0.6f);
    MeshRenderer* right = make(0.6f);
    // GetMaterial gives this renderer a material of its own to change. If the colour went to the
    // shared asset, the left box would turn blue as well.
    right->GetMaterial().SetColor("_Color", {0, 0, 1, 1});
    scene.Frame();
    const int y = 32;
    // The camera has no MainCamera tag in this test, so it is taken from the list of enabled
    // cameras, where it is the only one.
    const int lx = static_cast<int>(Camera::AllEnabled()[0]->WorldToScreenPoint({-0.6f, 0, 0}).x);
    const int rx = static_cast<int>(Camera::AllEnabled()[0]->WorldToScreenPoint({0.6f, 0, 0}).x);
    EXPECT_EQ(scene.Rgb(lx, y), glm::ivec3(255, 255, 255));
    EXPECT_EQ(scene.Rgb(rx, y), glm::ivec3(0, 0, 255));
    left->SetEnabled(false);
    scene.Frame();
    // Black is the camera's background. The right box must be untouched by its neighbour being
    // switched off.
    EXPECT_EQ(scene.Rgb(lx, y), glm::ivec3(0, 0, 0));
    EXPECT_EQ(scene.Rgb(rx, y), glm::ivec3(0, 0, 255));
}

TEST(RenderModuleGl, CamerasDrawInDepthOrderSoTheDeepestClearsLast) {
    SceneGl scene(32, 32);
    ASSERT_TRUE(scene.Ok());
    // These cameras have nothing to look at, so each one only fills the screen with its background
    // and the last to draw decides the colour.
    auto camera = [](Color background) {
        GameObject* go = CreateGameObject("Camera");
        auto* c = go->AddComponent<Camera>();
        c->SetBackgroundColor(background);
        return c;
    };
    Camera* green = camera({0, 1, 0, 1});
    Camera* blue = camera({0, 0, 1, 1});
    // Blue keeps its default depth, which is below 1, so green now draws after it although it was
    // created first.
    green->SetDepth(1.0f);
    scene.Frame();
    EXPECT_EQ(scene.Rgb(16, 16), glm::ivec3(0, 255, 0)) << "depth 1 after depth 0";
    blue->SetDepth(2.0f);
    scene.Frame();
    EXPECT_EQ(scene.Rgb(16, 16), glm::ivec3(0, 0, 255));
    // Both depths are now 2. Green was enabled before blue, so blue still draws last and stays
    // visible.
    green->SetDepth(2.0f);
    scene.Frame();
    EXPECT_EQ(scene.Rgb(16, 16), glm::ivec3(0, 0, 255)) << "equal depths keep the order they were enabled in";
    // A camera that only clears depth draws over what is there.
    blue->SetClearFlags(render::CameraClear::DepthOnly);
    scene.Frame();
    EXPECT_EQ(scene.Rgb(16, 16), glm::ivec3(0, 255, 0));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(RenderModuleGl, TheLoadingScreenIsTheBackgroundWithTheTitleAcrossTheMiddle) {
    SceneGl scene(270, 480);
    ASSERT_TRUE(scene.Ok());
    const glm::vec4 sky(0.6f, 0.8f, 0.9f, 1.0f);
    // The loading screen is drawn directly, without scene.Frame(). The pixels are therefore read
    // into scene.pixels by hand, which is where Rgb looks them up.
    scene.module->DrawLoadingScreen("Verdant", "Loading", sky);
    render::GraphicsDevice& device = scene.module->Device();
    ASSERT_TRUE(device.ReadPixels({}, scene.pixels));
    EXPECT_EQ(device.CheckErrors("loading screen"), 0);
    // The sky colour in bytes: 153, 204 and 229.5, rounded up.
    const glm::ivec3 background(153, 204, 230);
    EXPECT_TRUE(Near(scene.Rgb(5, 5), background)) << "the corners are the background";
    EXPECT_TRUE(Near(scene.Rgb(264, 474), background));
    int white = 0, topWhite = 0, bottomWhite = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 270; ++x) {
            const glm::ivec3 p = scene.Rgb(x, y);
            // Counts only texels that are close to full white. The background's blue of 230 stays
            // below the limit, and so do the dimmer edges of the letters.
            if (p.r < 245 || p.g < 245 || p.b < 245) continue;
            ++white;
            // The height of 480 splits into thirds at 160 and 320. Rows count from the bottom, so
            // y above 320 is the top third. The comparison adds 0 or 1.
            topWhite += y > 320;
            bottomWhite += y < 160;
        }
    }
    EXPECT_GT(white, 300) << "the title's strokes are white";
    EXPECT_EQ(topWhite + bottomWhite, 0) << "all text lies across the middle";
    EXPECT_EQ(scene.module->LastFrameStats().drawCalls, 1) << "all its text in one draw";
    // The multisampling query is made on the GL type, so this cast relies on the scene running on
    // a GLDevice.
    auto& gl = static_cast<render::GLDevice&>(device);
    EXPECT_FALSE(gl.ScreenIsMultisampled()) << "a flat frame makes no multisampled surface";
}

}  // namespace
}  // namespace engine::test
