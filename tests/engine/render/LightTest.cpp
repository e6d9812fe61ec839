/*
 * Checks which light the renderer uses after a frame: its default when the scene has none, then
 * the first enabled one, then the next when that is disabled.
 */
#include <gtest/gtest.h>

#include "support/SceneRenderFixture.h"
#include "engine/render/Light.h"

using verdant::test::SceneRenderFixture;

namespace engine::test {
namespace {

class LightTest : public SceneRenderFixture {};

TEST_F(LightTest, TheFirstEnabledLightLightsTheScene) {
    Frame();
    const render::DirectionalLight fallback;
    EXPECT_EQ(module->GetRenderer().Light().direction, fallback.direction) << "no light: the renderer's default";

    GameObject* sun = CreateGameObject("Sun");
    sun->GetTransform()->SetEulerAngles({90, 0, 0});
    Light* light = sun->AddComponent<Light>();
    light->SetColor({1, 0.5f, 0.25f, 1});
    light->SetIntensity(2.0f);
    // Left unrotated, so it shines along +z, which tells it apart from the sun's -y when it takes
    // over at the end.
    GameObject* second = CreateGameObject("Second");
    second->AddComponent<Light>();
    Frame();
    const render::DirectionalLight& used = module->GetRenderer().Light();
    EXPECT_NEAR(used.direction.y, -1.0f, 1e-5f) << "pitched down 90 degrees, it shines straight down";
    EXPECT_EQ(used.color, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(used.intensity, 2.0f);

    light->SetEnabled(false);
    Frame();
    EXPECT_NEAR(module->GetRenderer().Light().direction.z, 1.0f, 1e-5f) << "the next one takes over";
}

}  // namespace
}  // namespace engine::test
