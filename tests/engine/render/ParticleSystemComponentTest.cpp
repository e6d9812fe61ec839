/*
 * Runs a particle component through whole scene frames. It starts playing by itself, the frame
 * statistics count its live particles, and deactivating the object or stopping with a clear brings
 * the drawn count to zero.
 */
#include <gtest/gtest.h>

#include "support/SceneRenderFixture.h"
#include "engine/render/ParticleSystemComponent.h"

using verdant::test::SceneRenderFixture;

namespace engine::test {
namespace {

class ParticleSystemComponentTest : public SceneRenderFixture {};

TEST_F(ParticleSystemComponentTest, PlaysOnAwakeStopsAndTakesAStartColour) {
    MakeCamera();
    GameObject* go = CreateGameObject("Sparks");
    auto* sparks = go->AddComponent<ParticleSystemComponent>();
    EXPECT_TRUE(sparks->IsPlaying());
    for (int i = 0; i < 30; ++i) Frame();
    const int drawn = module->LastFrameStats().particles;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(drawn, static_cast<int>(sparks->System().Particles().size()));

    // Ten more frames give emission time to add to the list before back() is read.
    sparks->SetStartColor({1, 0, 0, 1});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(sparks->System().Particles().back().color, glm::vec4(1, 0, 0, 1));

    go->SetActive(false);
    EXPECT_EQ(Frame().particles, 0) << "an inactive effect is not drawn";
    go->SetActive(true);
    // Passing true also drops the live particles, so IsAlive is false without another frame.
    sparks->Stop(true);
    EXPECT_FALSE(sparks->IsAlive());
    EXPECT_EQ(Frame().particles, 0);
    sparks->Play();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(module->LastFrameStats().particles, 0);
}

}  // namespace
}  // namespace engine::test
