/*
 * Runs a follow camera through whole engine frames and checks where it puts itself and the camera
 * it drives. The rig moves to the followed transform, and the camera is then placed behind it
 * along the rig's forward axis at the set distance. Tests move the target or turn the rig, step a
 * frame and only then read positions, since the rig does its work during the frame.
 */
#include <gtest/gtest.h>

#include "support/ExpectVec.h"
#include "engine/render/CameraRig.h"
#include "engine/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using verdant::test::ExpectVec;

using namespace engine;

namespace {

class Rig : public ::testing::Test {
protected:
    Engine engine;
    // The tween manager takes the engine by reference, so the engine must be declared, and thus
    // constructed, before it.
    TweenManager tweens{engine};
    Transform* vehicle = CreateGameObject("Vehicle")->GetTransform();
    Transform* camera = CreateGameObject("Main Camera")->GetTransform();
    CameraRig* rig = CreateGameObject("Follow Camera")->AddComponent<CameraRig>();

    void SetUp() override {
        rig->follow = Ref<Transform>(vehicle);
        rig->cameraTransform = Ref<Transform>(camera);
        rig->cameraDistance = 16.0f;
        // With no smoothing a single frame brings the rig onto its target, so tests can check
        // exact positions.
        rig->smoothTime = 0.0f;
        rig->GetTransform()->SetEulerAngles({30, 45, 0});
    }

    // Reads the rig's present rotation, so call it after the frame whose result is being checked.
    Vector3 Behind(const Vector3& point, float distance) const {
        return point - rig->GetTransform()->Forward() * distance;
    }
};

}  // namespace

TEST_F(Rig, FramesTheTargetAtTheCameraDistance) {
    vehicle->SetPosition({5, 0, 5});
    engine.Frame(1.0f / 60.0f);
    ExpectVec(rig->GetTransform()->GetPosition(), {5, 0, 5}, 1e-3f);
    ExpectVec(camera->GetPosition(), Behind({5, 0, 5}, 16.0f), 1e-3f);
    EXPECT_LT(AngleBetween(camera->GetRotation(), EulerToRotation({30, 45, 0})), 0.01f);
    EXPECT_NEAR(glm::length(camera->GetPosition() - vehicle->GetPosition()), 16.0f, 1e-3f);

    vehicle->SetPosition({-3, 1, 2});
    engine.Frame(1.0f / 60.0f);
    ExpectVec(camera->GetPosition(), Behind({-3, 1, 2}, 16.0f), 1e-3f);
}

TEST_F(Rig, SmoothingClosesTheGapWithoutOvershoot) {
    rig->smoothTime = 0.2f;
    engine.Frame(1.0f / 60.0f);  // starts on the target
    vehicle->SetPosition({10, 0, 0});
    float last = 0.0f;
    // 120 frames of 1/60 s make 2 s, ten times the smoothing time, which is enough to come within
    // 0.01 of the target.
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1.0f / 60.0f);
        const float x = rig->GetTransform()->GetPosition().x;
        if (i == 0) {
            // The first step must cover less than half of the gap of 10, or the rig would be
            // jumping and not smoothing.
            EXPECT_LT(x, 5.0f);
        }
        EXPECT_GE(x, last);
        EXPECT_LE(x, 10.0f + 1e-4f);
        last = x;
    }
    EXPECT_NEAR(last, 10.0f, 0.01f);
    ExpectVec(camera->GetPosition(), Behind(rig->GetTransform()->GetPosition(), 16.0f), 1e-3f);
}

TEST_F(Rig, ATweenedRotationSwingsTheCameraAroundTheTarget) {
    vehicle->SetPosition({2, 0, 0});
    engine.Frame(1.0f / 60.0f);
    Tweens::Rotate(rig->GetTransform(), {50, 0, 0}, 0.5f);
    // Eight steps of 0.0625 s add up to exactly 0.5 s in binary floating point, so the tween ends
    // on the last frame with no rounding left over.
    for (int i = 0; i < 8; ++i) engine.Frame(0.0625f);
    EXPECT_LT(AngleBetween(camera->GetRotation(), EulerToRotation({50, 0, 0})), 0.01f);
    ExpectVec(camera->GetPosition(), Vector3(2, 0, 0) - EulerToRotation({50, 0, 0}) * kForward * 16.0f, 1e-3f);
}

TEST_F(Rig, TheDistanceIsSetOnlyOnAFramingBody) {
    engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(rig->HasFramingBody());
    rig->SetCameraDistance(7.0f);
    engine.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), 7.0f);
    ExpectVec(camera->GetPosition(), Behind(vehicle->GetPosition(), 7.0f), 1e-3f);

    // Without a framing body the setter changes nothing, so the distance stays 7, and the camera
    // sits on the rig itself with no offset.
    rig->body = CameraBody::None;
    rig->SetCameraDistance(3.0f);
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), 7.0f);
    engine.Frame(1.0f / 60.0f);
    ExpectVec(camera->GetPosition(), rig->GetTransform()->GetPosition(), 1e-3f);
}

TEST_F(Rig, FindsTheMainCameraByTagAndOutlivesItsTarget) {
    // Clearing the reference leaves the tag as the way to find the camera.
    rig->cameraTransform.Reset();
    camera->GetGameObject()->SetTag("MainCamera");
    vehicle->SetPosition({0, 0, 4});
    engine.Frame(1.0f / 60.0f);
    ExpectVec(camera->GetPosition(), Behind({0, 0, 4}, 16.0f), 1e-3f);
    // With its target gone the rig must stay at the last followed position.
    DestroyImmediate(vehicle->GetGameObject());
    engine.Frame(1.0f / 60.0f);
    ExpectVec(rig->GetTransform()->GetPosition(), {0, 0, 4}, 1e-3f);
}
