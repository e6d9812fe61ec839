// The ground shader on offscreen GL gives the mask its meaning: soil where
// nothing is stamped, the level's grass colours where it is.
#include <gtest/gtest.h>

#include "drawing/GrassController.h"
#include "drawing/IndentDraw.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "support/SceneGlFixture.h"

namespace verdant::test {
namespace {

// Renders the same ground three ways in effect: unstamped near the corner, stamped at the centre,
// and stamped again after a level's colours are set. Colours are compared by channel order and
// distance, not by exact values, so lighting may vary a little.
TEST(GroundShaderGl, SoilWhereTheMaskIsEmptyAndTheLevelsGrassWhereItIsMarked) {
    SceneGl scene(96, 96);
    ASSERT_TRUE(scene.Ok());
    engine::GameObject* cameraObject = engine::CreateGameObject("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0, 10, 0});
    cameraObject->GetTransform()->SetEulerAngles({90, 0, 0});  // straight down
    cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* sunObject = engine::CreateGameObject("Sun");
    sunObject->GetTransform()->SetEulerAngles({90, 0, 0});
    sunObject->AddComponent<engine::Light>()->SetAmbientColor({0.4f, 0.4f, 0.4f, 1});

    auto* controller = engine::CreateGameObject("GrassController")->AddComponent<GrassController>();
    // The renderer is handed this local's address, so it has to stay alive for as long as frames
    // are drawn.
    engine::MaterialAsset groundMaterial;
    groundMaterial.shader = "Ground";
    groundMaterial.color = {0.557f, 0.416f, 0.282f, 1};  // soil
    engine::GameObject* ground = engine::CreateGameObject("Ground");
    auto* renderer = ground->AddComponent<engine::MeshRenderer>();
    renderer->SetMaterialAsset(&groundMaterial);
    renderer->SetPrimitive(engine::PrimitiveShape::Plane, {10, 1, 10});
    auto* surface = ground->AddComponent<IndentDraw>();
    surface->rtWidth = surface->rtHeight = 128;
    // One frame has to run before the mask can be expected to exist; stamping comes after it.
    scene.Frame();
    ASSERT_TRUE(surface->HasMask());
    // The width is set before the stamp texture is created from it. At 40 of the mask's 128
    // texels, the stamp stays around the middle and leaves the corners bare.
    surface->stWidth = 40;
    surface->CreateStumpTex();
    surface->DrawAt(64.0f, 64.0f, 1.0f);  // the plane's centre

    scene.Frame();
    // In the 96 by 96 picture (48, 48) is the middle, right under the camera and on the stamp,
    // while (12, 12) lies near a corner.
    const glm::ivec3 grass = scene.Rgb(48, 48);
    const glm::ivec3 soil = scene.Rgb(12, 12);
    EXPECT_GT(soil.r, soil.g) << "bare soil is brown";
    EXPECT_GT(soil.g, soil.b);
    EXPECT_GT(grass.g, grass.r + 40) << "laid grass is green (the house greens before a level styles it)";
    EXPECT_GT(grass.g, grass.b + 40);

    // A level's colours: both gradient ends red, so the laid grass turns red.
    controller->SetRollGrassSettings({0.9f, 0.1f, 0.1f, 1}, {0.9f, 0.1f, 0.1f, 1});
    // Nothing is stamped anew, so the change at the centre comes from the published colours alone.
    scene.Frame();
    const glm::ivec3 styled = scene.Rgb(48, 48);
    EXPECT_GT(styled.r, styled.g + 60);
    EXPECT_EQ(scene.Rgb(12, 12), soil) << "the soil keeps its colour";
}

}  // namespace
}  // namespace verdant::test
