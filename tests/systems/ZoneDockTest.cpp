// Parking at a zone in the shipped game scene: the vehicle is taken off the
// stick, moved and turned onto the zone's spot in half a second, the follow
// camera swings to the window's view, and a release gives both back.
#include <gtest/gtest.h>

#include "components/LookAtCameraComponent.h"
#include "components/PlayerComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/GameObject.h"
#include "framework/GameData.h"
#include "framework/Bootstrap.h"
#include "support/GameScene.h"
#include "systems/UpgradesSystem.h"
#include "systems/ZoneDock.h"
#include "engine/tween/Tweens.h"

namespace verdant::test {
namespace {

float AngleTo(const engine::Transform& t, const engine::Vector3& euler) {
    return engine::AngleBetween(t.GetRotation(), engine::EulerToRotation(euler));
}

class ZoneDockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);
        for (int i = 0; i < 600 && !scene.Game()->canMove; ++i) scene.Frames(1);
        ASSERT_TRUE(scene.Game()->canMove);
        dock.FindCamera();
        ASSERT_NE(dock.FollowCamera(), nullptr);
    }

    GameScene scene;
    ZoneDock dock;
};

TEST_F(ZoneDockTest, ParksTheVehicleOnTheSpotInHalfASecondWithoutTheStick) {
    engine::Transform* body = scene.Vehicle()->GetTransform();
    // A spot of its own, away from the zones (whose systems park the
    // vehicle that drives into them).
    engine::Transform& spot = *engine::CreateGameObject("Spot")->GetTransform();
    spot.SetPositionAndRotation({4.0f, 0.0f, 2.0f}, engine::EulerToRotation({0.0f, -30.0f, 0.0f}));
    // Somewhere off the spot, turned away from its heading.
    body->SetPositionAndRotation(spot.GetPosition() + engine::Vector3(1.5f, 0.0f, 1.0f),
                                 engine::EulerToRotation({0.0f, 120.0f, 0.0f}));
    int parkedAt = -1;
    int frame = 0;
    dock.Park(*scene.Game(), spot, [&] {
        parkedAt = frame;
        printf("DBG cb %f %f\n", body->GetPosition().x, body->GetEulerAngles().y);
    });
    EXPECT_FALSE(scene.Game()->canMove);
    EXPECT_TRUE(dock.IsParking());
    for (; frame < 60 && parkedAt < 0; ++frame) {
        scene.Frames(1);
        auto e = body->GetEulerAngles();
        printf("DBG %d %f %f %f  %f %f\n", frame, e.x, e.y, e.z, body->GetPosition().x, body->GetPosition().z);
    }
    ASSERT_GE(parkedAt, 0) << "the parked callback ran";
    // 0.5 s at 60 frames a second, give or take the frame the tween starts in.
    EXPECT_NEAR(parkedAt, 30, 2);
    // The physics body takes the tween's last pose in the next step.
    for (int k = 0; k < 6; ++k) {
        scene.Frames(1);
        auto e = body->GetEulerAngles();
        printf("DBG after %d tw%d %f %f %f  %f %f\n", k, engine::Tweens::IsTweening(body), e.x, e.y, e.z,
               body->GetPosition().x, body->GetPosition().z);
    }
    const engine::Vector3 at = body->GetPosition();
    EXPECT_NEAR(at.x, spot.GetPosition().x, 0.05f);
    EXPECT_NEAR(at.z, spot.GetPosition().z, 0.05f);
    EXPECT_LT(AngleTo(*body, spot.GetEulerAngles()), 1.0f);
    EXPECT_FALSE(dock.IsParking());

    // The stick does nothing while parked: the vehicle stays on the spot.
    scene.Frames(30);
    EXPECT_NEAR(body->GetPosition().x, spot.GetPosition().x, 0.05f);
    EXPECT_NEAR(body->GetPosition().z, spot.GetPosition().z, 0.05f);
    EXPECT_FALSE(scene.Game()->canMove);
}

TEST_F(ZoneDockTest, SwingsTheCameraToTheWindowViewAndBack) {
    engine::CameraRig* rig = dock.FollowCamera();
    const engine::Vector3 driving = rig->GetTransform()->GetEulerAngles();
    const float drivingDistance = rig->GetCameraDistance();
    const engine::Vector3 window{30.0f, 160.0f, 0.0f};

    dock.SetCameraPosition(7.0f, window);
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), 7.0f) << "the distance is set at once";
    scene.Frames(15);
    const float halfway = AngleTo(*rig->GetTransform(), window);
    EXPECT_GT(halfway, 1.0f) << "the rotation is a swing, not a jump";
    scene.Frames(20);
    EXPECT_LT(AngleTo(*rig->GetTransform(), window), 0.5f);

    scene.Game()->canMove = false;
    dock.Release(*scene.Game(), drivingDistance, driving);
    EXPECT_TRUE(scene.Game()->canMove);
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), drivingDistance);
    scene.Frames(35);
    EXPECT_LT(AngleTo(*rig->GetTransform(), driving), 0.5f);
}

TEST_F(ZoneDockTest, ZoneSignsHideInAWindowsCloseView) {
    const auto signs = engine::FindObjectsOfType<LookAtCameraComponent>();
    ASSERT_FALSE(signs.empty());
    engine::CameraRig* rig = dock.FollowCamera();
    const float driving = rig->GetCameraDistance();
    // The tractor parked on the upgrade pad, the camera close.
    scene.Vehicle()->GetTransform()->SetPosition(scene.Game()->upgradeComponent->GetTransform()->GetPosition());
    for (int i = 0; i < 60 && !scene.GetBootstrap()->GetSystem<UpgradesSystem>()->IsParked(); ++i) scene.Frames(1);
    scene.Frames(40);
    const LookAtCameraComponent* over = nullptr;
    for (const LookAtCameraComponent* sign : signs)
        if (glm::distance(sign->GetTransform()->GetPosition(), scene.Vehicle()->GetTransform()->GetPosition()) < 4.0f)
            over = sign;
    ASSERT_NE(over, nullptr) << "a sign over the upgrade pad";
    for (const engine::Transform* part : over->GetTransform()->Children())
        EXPECT_FALSE(part->GetGameObject()->IsActiveSelf()) << "hidden in the close view";
    dock.Release(*scene.Game(), driving, {50.0f, 0.0f, 0.0f});
    scene.Frames(40);
    for (const engine::Transform* part : over->GetTransform()->Children())
        EXPECT_TRUE(part->GetGameObject()->IsActiveSelf()) << "shown again in the driving view";
}

TEST_F(ZoneDockTest, ZoneSignsFaceTheCamera) {
    scene.Frames(2);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto signs = engine::FindObjectsOfType<LookAtCameraComponent>();
    ASSERT_GE(signs.size(), 2u) << "a sign over the upgrade pad and one over the map pad";
    for (LookAtCameraComponent* sign : signs) {
        // The sign's -Z, its shown face, points back along the view.
        const engine::Vector3 shown = -sign->GetTransform()->Forward();
        EXPECT_LT(glm::dot(shown, camera->GetTransform()->Forward()), -0.99f) << sign->GetGameObject()->GetName();
    }
}

}  // namespace
}  // namespace verdant::test
