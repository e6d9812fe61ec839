// The tutorial arrow in the game scene (its tutorial emptied): over the
// vehicle while the target is far, on the target once within 8 units, and
// frozen while the target's object is inactive.

#include "components/TutorialArrowComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "support/GameScene.h"
#include "components/PlayerComponent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "framework/GameData.h"

using verdant::test::GameScene;

namespace {

class TutorialArrowTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error, GameScene::WithoutTutorial())) << error;
        scene.Frames(10);
        arrow = scene.Game()->tutorialArrowComponent.Get();
        ASSERT_NE(arrow, nullptr);
        vehicle = scene.Vehicle()->GetTransform();
        // Held still: the rule is about distances to the last bit.
        scene.Vehicle()->PhysicsBody()->SetKinematic(true);
        scene.Frames(2);
    }

    // A bare object `away` units from the vehicle along x, at its height.
    engine::Transform* TargetAt(float away) {
        engine::Transform* t = engine::CreateGameObject("Target")->GetTransform();
        Place(t, away);
        return t;
    }
    // Puts `t` `away` units from where the vehicle is now, to the last bit
    // where it can be (the vehicle settles on the ground as frames run).
    void Place(engine::Transform* t, float away) {
        const engine::Vector3 from = vehicle->GetPosition();
        engine::Vector3 at = from + engine::Vector3(away, 0.0f, 0.0f);
        for (int i = 0; i < 8 && glm::distance(at, from) != away; ++i)
            at.x = std::nextafter(at.x, glm::distance(at, from) > away ? -1e9f : 1e9f);
        t->SetPosition(at);
    }
    // Runs frames until the running move is over.
    void Settle() { scene.Frames(30); }

    GameScene scene;
    TutorialArrowComponent* arrow = nullptr;
    engine::Transform* vehicle = nullptr;
};

TEST_F(TutorialArrowTest, StartsHiddenAndSetTargetWithNoneChangesNothing) {
    EXPECT_FALSE(arrow->GetGameObject()->IsActiveSelf());
    arrow->SetTarget(nullptr);
    EXPECT_FALSE(arrow->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(arrow->Target(), nullptr);
}

TEST_F(TutorialArrowTest, ATargetExactlyEightUnitsAwayCountsAsNear) {
    engine::Transform* target = TargetAt(8.0f);
    ASSERT_EQ(glm::distance(target->GetPosition(), vehicle->GetPosition()), 8.0f);
    arrow->SetTarget(target);
    EXPECT_TRUE(arrow->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(arrow->NearThePlayer());
    // The frame's own check at exactly 8 keeps it there.
    scene.Frames(30, [&] { Place(target, 8.0f); });
    EXPECT_EQ(arrow->GetTransform()->GetParent(), target);
    EXPECT_NEAR(arrow->GetTransform()->GetLocalPosition().x, 0.0f, 1e-3f);
    // Bobbing over the target, 3 to 3.5 units up, pointing down.
    const float height = arrow->GetTransform()->GetPosition().y - target->GetPosition().y;
    EXPECT_GE(height, arrow->heightOverTarget - 1e-3f);
    EXPECT_LE(height, arrow->heightOverTarget + TutorialArrowComponent::kBob + 1e-3f);
    EXPECT_NEAR((arrow->GetTransform()->GetRotation() * engine::kForward).y, -1.0f, 1e-3f);
}

TEST_F(TutorialArrowTest, ATargetJustBeyondEightUnitsHasTheArrowHoverOverTheVehiclePointingAtIt) {
    engine::Transform* target = TargetAt(8.01f);
    arrow->SetTarget(target);
    EXPECT_TRUE(arrow->NearThePlayer());
    Settle();
    EXPECT_EQ(arrow->GetTransform()->GetParent(), vehicle);
    EXPECT_NEAR(arrow->GetTransform()->GetLocalPosition().y, TutorialArrowComponent::kOverPlayer, 1e-3f);
    const engine::Vector3 facing = arrow->GetTransform()->GetRotation() * engine::kForward;
    const engine::Vector3 toTarget = glm::normalize(target->GetPosition() - arrow->GetTransform()->GetPosition());
    EXPECT_GT(glm::dot(facing, toTarget), 0.999f);
}

TEST_F(TutorialArrowTest, ATargetThatComesNearMovesTheArrowOntoItAndAnInactiveOneFreezesIt) {
    engine::Transform* target = TargetAt(20.0f);
    arrow->SetTarget(target);
    Settle();
    ASSERT_TRUE(arrow->NearThePlayer());
    target->GetGameObject()->SetActive(false);
    target->SetPosition(vehicle->GetPosition() + engine::Vector3(3.0f, 0.0f, 0.0f));
    Settle();
    EXPECT_TRUE(arrow->NearThePlayer()) << "frozen while the target is inactive";
    target->GetGameObject()->SetActive(true);
    Settle();
    EXPECT_FALSE(arrow->NearThePlayer());
    EXPECT_EQ(arrow->GetTransform()->GetParent(), target);
}

TEST_F(TutorialArrowTest, DeactivateHidesAndTheNextTargetShowsItAgain) {
    arrow->SetTarget(TargetAt(20.0f));
    Settle();
    arrow->Deactivate();
    EXPECT_FALSE(arrow->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(arrow->Target(), nullptr);
    EXPECT_EQ(arrow->GetTransform()->GetParent(), nullptr);
    engine::Transform* next = TargetAt(5.0f);
    arrow->SetTarget(next);
    EXPECT_TRUE(arrow->GetGameObject()->IsActiveSelf());
    Settle();
    EXPECT_EQ(arrow->GetTransform()->GetParent(), next);
}

}  // namespace
