// The vehicle driven through the HUD's joystick in the shipped game scene:
// a finger on the touch area gives the stick, the movement system turns it
// into the physics body's velocity and facing.
#include <gtest/gtest.h>
#include "support/ParamName.h"

#include "support/GameScene.h"
#include "components/PlayerComponent.h"
#include "components/PlayerModelComponent.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "model/UpgradeConfig.h"
#include "systems/PlayerMovementSystem.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

// The same id for press, move and lift, so that they belong to one touch.
constexpr int kSteeringFinger = 3;

// Drives the vehicle with a held finger. Most tests then call the movement system's OnFixedUpdate
// themselves, so that exactly one known step sees the stick before the result is read.
class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);  // start-up, the states' deferred lists, one layout
        // The vehicle may move once the first level has slid into place.
        for (int i = 0; i < 600 && !scene.Game()->canMove; ++i) scene.Frames(1);
        ASSERT_TRUE(scene.Game()->canMove);
        movement = scene.GetBootstrap()->GetSystem<PlayerMovementSystem>();
        ASSERT_NE(scene.Vehicle(), nullptr);
        body = scene.Vehicle()->PhysicsBody();
        ASSERT_NE(body, nullptr);
        joystick = scene.Hud()->Joystick.Get();
        ASSERT_NE(joystick, nullptr);
        // Facing +z, standing.
        body->GetTransform()->SetRotation(engine::IdentityRotation());
    }

    // Holds a finger on the touch area pushed by `stick` (x right, y up;
    // length 1 is the full handle range), for one frame.
    void Hold(engine::Vector2 stick) {
        auto* area = joystick->GetGameObject()->GetComponent<engine::RectTransform>();
        const engine::Vector2 origin = area->GetScreenRect().Center();
        // The handle range is in canvas units and touches are in screen pixels, so the offset is
        // multiplied by the canvas scale.
        const float scale = joystick->GetGameObject()->GetComponentInParent<engine::Canvas>()->ScaleFactor();
        const engine::Vector2 at = origin + stick * (joystick->GetHandleRange() * scale);
        // The first call takes two frames, a press at the centre and then the move. While the
        // finger stays down, each further call takes one.
        if (!held) {
            scene.Frames(1, [&] { scene.Input().TouchDown(kSteeringFinger, origin); });
            held = true;
        }
        scene.Frames(1, [&] { scene.Input().TouchMove(kSteeringFinger, at); });
    }
    void Release() {
        // Does nothing without a finger down. The next Hold then starts with a new press.
        if (held) scene.Frames(1, [&] { scene.Input().TouchUp(kSteeringFinger, {0, 0}); });
        held = false;
    }

    // The stick held at `stick` while the vehicle stands facing +z, so that
    // the next physics step is the first one that sees it.
    void HoldStanding(engine::Vector2 stick) {
        // Hold runs frames, and physics steps in them could already turn the vehicle. With canMove
        // off they cannot drive it, and the facing is set back once more before the test takes
        // over.
        scene.Game()->canMove = false;
        Hold(stick);
        scene.Game()->canMove = true;
        body->GetTransform()->SetRotation(engine::IdentityRotation());
    }

    // Read from the system on each call, so it follows a bought speed upgrade.
    float FullSpeed() const { return movement->speedModifier * movement->baseMoveSpeed; }

    GameScene scene;
    PlayerMovementSystem* movement = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Joystick* joystick = nullptr;
    bool held = false;
};

TEST_F(PlayerMovementTest, TheStickDrivesAlongTheFacingAtTheUpgradedSpeed) {
    Hold({0.0f, 1.0f});
    EXPECT_NEAR(glm::length(joystick->Direction()), 1.0f, 1e-3f);
    movement->OnFixedUpdate();
    EXPECT_TRUE(scene.Game()->isMovingNow);
    EXPECT_NEAR(movement->speed, FullSpeed(), 1e-3f);
    const engine::Vector3 v = body->GetVelocity();
    EXPECT_NEAR(v.z, FullSpeed(), 1e-2f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    const float z = body->GetTransform()->GetPosition().z;
    for (int i = 0; i < 30; ++i) Hold({0.0f, 1.0f});
    // Half a second at full speed would cover 0.5 * FullSpeed(); 0.4 leaves room for the frames'
    // step timing.
    EXPECT_GT(body->GetTransform()->GetPosition().z - z, 0.4f * FullSpeed()) << "half a second of driving";
}

TEST_F(PlayerMovementTest, WithCanMoveClearItStandsStillAndTheWheelsStop) {
    Hold({1.0f, 0.0f});
    movement->OnFixedUpdate();
    movement->OnLateUpdate();
    // Shows that the wheels did turn before, so the stop below is a real change.
    ASSERT_TRUE(scene.Vehicle()->PlayerModelComponent()->IsMoving());
    scene.Game()->canMove = false;
    // The stick is still pushed, so the standstill can only come from canMove.
    Hold({1.0f, 0.0f});
    movement->OnFixedUpdate();
    movement->OnLateUpdate();
    EXPECT_EQ(body->GetVelocity(), engine::Vector3(0.0f));
    EXPECT_EQ(movement->speed, 0.0f);
    EXPECT_FALSE(scene.Game()->isMovingNow);
    EXPECT_FALSE(scene.Vehicle()->PlayerModelComponent()->IsMoving()) << "the wheels react to canMove";
}

TEST_F(PlayerMovementTest, ReleasingTheStickZeroesEveryAxisOnTheNextStep) {
    Hold({0.0f, 1.0f});
    Release();
    // Set by hand with a part on each axis, so the step has to clear all three, whatever the
    // physics did before.
    body->SetVelocity({2.0f, 3.0f, -1.0f});
    movement->OnFixedUpdate();
    EXPECT_EQ(body->GetVelocity(), engine::Vector3(0.0f)) << "the vertical part too";
    EXPECT_FALSE(scene.Game()->isMovingNow);
}

TEST_F(PlayerMovementTest, TurningAroundAtOnceStillMovesAlongTheOldFacingForOneStep) {
    // Without gradual turning the vehicle faces the stick's direction within a single step.
    movement->needRotateTowards = false;
    HoldStanding({0.0f, -1.0f});
    // The velocity is taken from the facing before the turn is applied. This step therefore still
    // drives towards +z, although the body faces -z when it ends.
    movement->OnFixedUpdate();
    EXPECT_GT(body->GetVelocity().z, 0.9f * FullSpeed()) << "this step: the old facing (+z)";
    EXPECT_LT(body->GetTransform()->Forward().z, -0.999f) << "but it already faces back";
    movement->OnFixedUpdate();
    EXPECT_LT(body->GetVelocity().z, -0.9f * FullSpeed()) << "the next step follows the turn";
}

TEST_F(PlayerMovementTest, TurningGraduallyIsCappedByTheTurnRate) {
    movement->needRotateTowards = true;
    HoldStanding({1.0f, 0.0f});
    movement->OnFixedUpdate();
    const engine::Vector3 f = body->GetTransform()->Forward();
    // The angle from +z towards +x, in radians. The stick asks for a quarter turn, and one step
    // may cover only rotateSpeed times the fixed step.
    const float turned = std::atan2(f.x, f.z);
    EXPECT_NEAR(turned, movement->rotateSpeed * engine::Time::FixedDeltaTime(), 1e-3f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
}

TEST_F(PlayerMovementTest, AHalfPushedStickDrivesAtHalfSpeed) {
    Hold({0.0f, 0.5f});
    movement->OnFixedUpdate();
    EXPECT_NEAR(movement->speed, 0.5f * FullSpeed(), 1e-3f);
    EXPECT_NEAR(glm::length(body->GetVelocity()), 0.5f * FullSpeed(), 1e-2f);
}

TEST_F(PlayerMovementTest, HardGrassHalvesTheSpeedAtOnceAndItRecovers) {
    Hold({0.0f, 1.0f});
    // The modifier is a plain factor on the speed of each step: 0.5 halves it in the same step,
    // and 1 restores it in the next with no ramp between.
    scene.Game()->complexityModifier = 0.5f;
    movement->OnFixedUpdate();
    EXPECT_NEAR(movement->speed, 0.5f * FullSpeed(), 1e-3f);
    scene.Game()->complexityModifier = 1.0f;
    movement->OnFixedUpdate();
    EXPECT_NEAR(movement->speed, FullSpeed(), 1e-3f);
}

TEST_F(PlayerMovementTest, BuyingPlayerSpeedChangesTheSpeedAndLogsItOtherPurchasesDoNot) {
    const UpgradeConfig* curve = movement->speedConfig.Get();
    ASSERT_NE(curve, nullptr);
    const float before = movement->speedModifier;
    // With no level bought the system uses the curve's value at level 0.
    EXPECT_EQ(before, curve->GetValue(0));
    engine::LogCapture log;
    // Levels of another upgrade, announced through the same action, must leave the speed and the
    // log alone.
    for (int i = 0; i < 4; ++i) scene.Player()->upgradesData->AddLevel(EUpgrade::PlayerStack);
    scene.Game()->actions.Upgraded(EUpgrade::PlayerStack);
    EXPECT_EQ(movement->speedModifier, before);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Player Speed"));

    for (int i = 0; i < 3; ++i) scene.Player()->upgradesData->AddLevel(EUpgrade::PlayerSpeed);
    // AddLevel only raises the level in the record; the action tells the system about the
    // purchase. Three levels then give the curve's value at 3.
    scene.Game()->actions.Upgraded(EUpgrade::PlayerSpeed);
    EXPECT_EQ(movement->speedModifier, curve->GetValue(3));
    EXPECT_GT(movement->speedModifier, before);
    // Formatted with "{}" to get the same digits as the logged value.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Player Speed: " + fmt::format("{}", curve->GetValue(3))));
    Hold({0.0f, 1.0f});
    movement->OnFixedUpdate();
    EXPECT_NEAR(movement->speed, curve->GetValue(3) * movement->baseMoveSpeed, 1e-3f) << "on the next step";
}

TEST_F(PlayerMovementTest, TheWheelsTurnOnlyWhileTheStickIsPushed) {
    PlayerModelComponent* model = scene.Vehicle()->PlayerModelComponent();
    ASSERT_FALSE(model->wheels.empty());
    engine::Transform* wheel = model->wheels[0].Get();
    const engine::Quaternion rest = wheel->GetLocalRotation();
    scene.Frames(20);
    // Exact equality is meant here: a wheel at rest is not to be touched at all.
    EXPECT_EQ(wheel->GetLocalRotation(), rest) << "idle wheels stand";
    for (int i = 0; i < 10; ++i) Hold({0.0f, 1.0f});
    EXPECT_TRUE(model->IsMoving());
    const engine::Quaternion turned = wheel->GetLocalRotation();
    EXPECT_NE(turned, rest);
    Release();
    // One frame for the release to reach the wheels before their resting pose is taken.
    scene.Frames(1);
    const engine::Quaternion stopped = wheel->GetLocalRotation();
    scene.Frames(20);
    EXPECT_FALSE(model->IsMoving());
    EXPECT_EQ(wheel->GetLocalRotation(), stopped) << "paused where they were";
}

// One row of the threshold table: the state before, the speed passed to SetMove and the state
// expected after it.
struct WheelCase {
    const char* name;
    bool movingBefore;
    float speed;
    bool movingAfter;
};

// Takes the loaded scene from the movement fixture and adds the table row as its parameter.
class WheelThresholdTest : public PlayerMovementTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelThresholdTest, SetMoveSwitchesOnlyAcrossPointOne) {
    PlayerModelComponent* model = scene.Vehicle()->PlayerModelComponent();
    // A speed of 1 is well above the threshold and brings the wheels into the moving state;
    // otherwise they stay idle as loaded.
    if (GetParam().movingBefore) model->SetMove(1.0f);
    ASSERT_EQ(model->IsMoving(), GetParam().movingBefore);
    model->SetMove(GetParam().speed);
    EXPECT_EQ(model->IsMoving(), GetParam().movingAfter);
}

// At exactly 0.1 the wheels keep the state they had, so starting needs more than 0.1 and stopping
// less. The pairs 0.1 and 0.1001, and 0.1 and 0.0999, pin both comparisons as strict.
INSTANTIATE_TEST_SUITE_P(Speeds, WheelThresholdTest,
                         ::testing::Values(WheelCase{"IdleAtExactlyPointOneStaysIdle", false, 0.1f, false},
                                           WheelCase{"MovingAtExactlyPointOneKeepsMoving", true, 0.1f, true},
                                           WheelCase{"IdleJustAboveStarts", false, 0.1001f, true},
                                           WheelCase{"MovingJustBelowStops", true, 0.0999f, false},
                                           WheelCase{"IdleAtHalfStarts", false, 0.5f, true},
                                           WheelCase{"MovingAtZeroStops", true, 0.0f, false}),
                         verdant::test::ParamName{});

// The same threshold reached through the real joystick: a push of a tenth of the handle range is
// not above 0.1. The small tolerance allows for rounding in the way from pixels back to a
// direction.
TEST_F(PlayerMovementTest, AStickAtPointOneNeverStartsTheWheels) {
    Hold({0.0f, 0.1f});
    movement->OnLateUpdate();
    EXPECT_LE(glm::length(joystick->Direction()), 0.1f + 1e-4f);
    EXPECT_FALSE(scene.Vehicle()->PlayerModelComponent()->IsMoving());
}

}  // namespace
}  // namespace verdant::test
