// The sun's shadow map on offscreen GL: a box over the ground darkens the
// ground below it, as strongly as the light's shadow strength says.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "support/SceneGlFixture.h"

using verdant::test::SceneGl;

namespace engine::test {
namespace {

// The scene member comes first, so it is set up before the constructor body creates objects. If it
// isn't Ok the constructor stops early and sun and box stay null, so a test must check scene.Ok()
// before using them.
struct ShadowScene {
    SceneGl scene{160, 120};
    MaterialAsset white;
    Light* sun = nullptr;
    GameObject* box = nullptr;

    ShadowScene() {
        if (!scene.Ok()) return;
        GameObject* cameraObject = CreateGameObject("Camera");
        cameraObject->SetTag("MainCamera");
        // 8 up and 8 back with a 45 degree pitch aims the camera at the origin.
        cameraObject->GetTransform()->SetPosition({0, 8, -8});
        cameraObject->GetTransform()->SetEulerAngles({45, 0, 0});
        cameraObject->AddComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
        white.color = {1, 1, 1, 1};
        GameObject* ground = CreateGameObject("Ground");
        auto* plane = ground->AddComponent<MeshRenderer>();
        plane->SetMaterialAsset(&white);
        plane->SetPrimitive(PrimitiveShape::Plane, {20, 1, 20});
        box = CreateGameObject("Box");
        // The line from the camera to the origin is at z = -1.5 when it passes this height, in
        // front of the box's centre, so the shadowed ground stays in view.
        box->GetTransform()->SetPosition({0, 1.5f, 0});
        auto* cube = box->AddComponent<MeshRenderer>();
        cube->SetMaterialAsset(&white);
        cube->SetPrimitive(PrimitiveShape::Box);
        GameObject* sunObject = CreateGameObject("Sun");
        sunObject->GetTransform()->SetEulerAngles({90, 0, 0});  // straight down
        sun = sunObject->AddComponent<Light>();
        sun->SetAmbientColor({0.3f, 0.3f, 0.3f, 1});
    }

    // Reads the last drawn frame at the pixel where a ground point lands, so call Frame() after
    // each change. The ground and the light's ambient are grey, so red alone serves as brightness.
    int GroundRed(Vector3 world) {
        const Vector3 at = Camera::Main()->WorldToScreenPoint(world);
        return scene.Rgb(static_cast<int>(at.x), static_cast<int>(at.y)).r;
    }
};

TEST(ShadowGl, TheGroundUnderABoxIsDarkerAndStrengthSetsHowMuch) {
    ShadowScene s;
    ASSERT_TRUE(s.scene.Ok());
    s.sun->SetShadowStrength(0.0f);
    s.scene.Frame();
    // The brightness of ground in full sun, the yardstick for every later check.
    const int open = s.GroundRed({3, 0, 0});
    EXPECT_NEAR(s.GroundRed({0, 0, 0}), open, 2) << "no shadow strength: no shadow";

    s.sun->SetShadowStrength(1.0f);
    s.scene.Frame();
    EXPECT_NEAR(s.GroundRed({3, 0, 0}), open, 2) << "beside the box the sun still shines";
    const int full = s.GroundRed({0, 0, 0});
    EXPECT_LT(full, open - 100) << "under the box only the ambient light is left";
    // 0.3 * 255 is 76.5, hence 77 with some room for rounding.
    EXPECT_NEAR(full, 77, 6) << "ambient 0.3 of white";

    s.sun->SetShadowStrength(0.5f);
    s.scene.Frame();
    // Half strength must lie clearly between the two, at least 40 steps from either end.
    const int half = s.GroundRed({0, 0, 0});
    EXPECT_GT(half, full + 40);
    EXPECT_LT(half, open - 40);

    // Moving the box swaps the roles: the origin is lit again and the ground at x = -3 goes dark.
    s.box->GetTransform()->SetPosition({-3, 1.5f, 0});
    s.sun->SetShadowStrength(1.0f);
    s.scene.Frame();
    EXPECT_NEAR(s.GroundRed({0, 0, 0}), open, 2) << "the shadow moves with its caster";
    EXPECT_LT(s.GroundRed({-3, 0, 0}), open - 100);
    EXPECT_EQ(s.scene.module->Device().CheckErrors("shadow frames"), 0);
}

}  // namespace
}  // namespace engine::test
