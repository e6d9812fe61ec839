/*
 * Checks which trigger and collision reports reach which objects, in what order and how often.
 * Probes put on the objects record each callback as a line of text with its step in the shared
 * entries list, which Texts and TextsOfStep read back. The tests set objects moving, step the
 * world and compare the lines, so a missing, doubled or misplaced report fails them. Several tests
 * change things in mid-overlap, by disabling a collider or by destroying an object from inside a
 * callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/PhysicsSceneFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using verdant::test::PhysicsProbe;
using verdant::test::PhysicsScene;

namespace {

// A ball of radius 0.5 rolling along +X at 5 m/s (0.1 m per step) from
// x = -3.05 through a trigger gate 1 m thick at the origin.
class TriggerPass : public PhysicsScene {
protected:
    // The start is offset by 0.05 m so that touching and leaving, at x = -1 and x = 1, fall
    // between two steps: the ball goes from -1.05 to -0.95 and never rests exactly on the
    // boundary, where rounding would decide the step.
    void SetUp() override {
        gate = Object("Gate", {0, 0, 0});
        gate->AddComponent<BoxCollider>()->SetTrigger(true);
        Probe(gate);
        ball = Object("Ball", {-3.05f, 0, 0});
        ball->AddComponent<SphereCollider>();
        body = Body(ball, {5, 0, 0});
        Probe(ball);
    }

    // Plain pointers into the scene. A test that destroys one of these objects must not use its
    // pointer afterwards.
    GameObject* gate = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(TriggerPass, EnterAndExitComeExactlyOnceToBothSides) {
    Step(80);  // 8 m: well past the gate
    // The ball's collider is older than the gate's (bodies take their
    // colliders before the statics of a sync go in), so its side comes first.
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball", "Ball: TriggerExit Gate",
                                     "Gate: TriggerExit Ball"));
    ASSERT_EQ(entries.size(), 4u);
    // Both sides hear of a change in the same step, not one step apart.
    EXPECT_EQ(entries[0].step, entries[1].step);
    EXPECT_EQ(entries[2].step, entries[3].step);
    // In for the 2 m from touching to leaving (20 steps).
    EXPECT_NEAR(entries[2].step - entries[0].step, 20, 1);
    // The pose came back to the transform every step.
    EXPECT_NEAR(ball->GetTransform()->GetPosition().x, -3.05f + 8.0f, 1e-3f);
}

TEST_F(TriggerPass, DisablingAColliderMidOverlapEndsNothingAndEnablingBeginsAgain) {
    ASSERT_GT(StepUntil("Gate: TriggerEnter Ball"), 0);
    // Brings the ball to about x = -0.75, so that it is still inside after the three steps with
    // the collider off.
    Step(2);
    // Drops the first enter lines, so the lists below hold only what follows the disabling.
    entries.clear();
    auto* gateCollider = gate->GetComponent<BoxCollider>();
    gateCollider->SetEnabled(false);
    Step(3);
    EXPECT_THAT(Texts(), IsEmpty()) << "a collider that leaves the world gets no end report";
    EXPECT_FALSE(gateCollider->IsInWorld());
    gateCollider->SetEnabled(true);
    // The ball is at about x = -0.35 here, still in the gate. The collider returns as a new one,
    // so the overlap counts as a fresh enter.
    Step();
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball"));
    Step(60);
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball", "Ball: TriggerExit Gate",
                                     "Gate: TriggerExit Ball"));
}

TEST_F(TriggerPass, ADisabledComponentIsNotCalledButTheOthersOfItsObjectAre) {
    PhysicsProbe* second = Probe(gate);
    // Turns off the probe from SetUp and leaves the one just added. With both on, the list would
    // hold the Gate line twice.
    gate->GetComponents<PhysicsProbe>()[0]->SetEnabled(false);
    ASSERT_GT(StepUntil("Gate: TriggerEnter Ball"), 0);
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball"));
    EXPECT_TRUE(second->IsEnabled());
}

TEST_F(PhysicsScene, TwoPointsEnteredInOneStepAreReportedOneAfterTheOther) {
    // A kinematic volume slides over two points side by side.
    GameObject* roller = Object("Roller", {-1.05f, 0, 0});
    // The box reaches 0.5 ahead and the points 0.1 back, so they touch once the roller passes x =
    // -0.6. That happens between -0.65 and -0.55, in the same step for both points.
    roller->AddComponent<BoxCollider>()->SetTrigger(true);
    roller->AddComponent<Rigidbody>()->SetKinematic(true);
    roller->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Probe(roller);
    for (const char* name : {"PointA", "PointB"}) {
        // The sixth character is the A or B after "Point"; it puts the points at z = -0.3 and 0.3,
        // within the roller's half width of 0.5.
        GameObject* point = Object(name, {0, 0, name[5] == 'A' ? -0.3f : 0.3f});
        point->AddComponent<SphereCollider>()->SetRadius(0.1f);
        point->GetComponent<SphereCollider>()->SetTrigger(true);
        Probe(point);
    }
    const int entered = StepUntil("Roller: TriggerEnter PointA");
    ASSERT_GT(entered, 0);
    // Reports are grouped by pair: both sides of the first point are told before the second point
    // is named.
    EXPECT_THAT(TextsOfStep(entered), ElementsAre("Roller: TriggerEnter PointA", "PointA: TriggerEnter Roller",
                                                  "Roller: TriggerEnter PointB", "PointB: TriggerEnter Roller"));
    Step(40);
    const std::vector<std::string> texts = Texts();
    // Two pairs, two sides each, one enter and one exit: 2 * 2 * 2 = 8 lines.
    EXPECT_EQ(texts.size(), 8u) << testing::PrintToString(texts);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "PointB: TriggerExit Roller"), 1);
}

TEST_F(PhysicsScene, ASolidContactReachesBothSidesAndTheBodysObject) {
    GameObject* ground = Object("Ground", {0, -0.5f, 0});
    // The ground is 1 m high around y = -0.5, so its top is at y = 0 and a unit box rests with its
    // centre at 0.5.
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    Probe(ground);
    // A crate whose box sits on a child object: reports of the child's
    // collider go to the child and to the crate that carries the body.
    GameObject* crate = Object("Crate", {0, 1, 0});
    crate->AddComponent<Rigidbody>();
    Probe(crate);
    GameObject* shell = Object("Shell", {0, 0, 0}, crate->GetTransform());
    shell->AddComponent<BoxCollider>();
    Probe(shell);

    Step(100);
    // The ground is told once and hears the collider's object, Shell, not the body's object. A
    // contact that lasts adds no further enter lines.
    EXPECT_THAT(Texts(), ElementsAre("Shell: CollisionEnter Ground", "Crate: CollisionEnter Ground",
                                     "Ground: CollisionEnter Shell"));
    EXPECT_NEAR(crate->GetTransform()->GetPosition().y, 0.5f, 0.05f) << "resting on the ground";
    entries.clear();
    // Ten steps at up to 8 m/s lift the crate clear of the ground before gravity can bring it
    // back.
    crate->GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
    Step(10);
    EXPECT_THAT(Texts(), ElementsAre("Shell: CollisionExit Ground", "Crate: CollisionExit Ground",
                                     "Ground: CollisionExit Shell"));
}

TEST_F(PhysicsScene, ContactsBetweenTwoMovingBodies) {
    GameObject* left = Object("Left", {-2, 0, 0});
    left->AddComponent<SphereCollider>();
    Rigidbody* leftBody = Body(left, {4, 0, 0});
    Probe(left);
    GameObject* right = Object("Right", {2, 0, 0});
    right->AddComponent<SphereCollider>();
    Rigidbody* rightBody = Body(right, {-4, 0, 0});
    Probe(right);
    const int met = StepUntil("Left: CollisionEnter Right");
    ASSERT_GT(met, 0);
    // The spheres touch with their centres 1 m apart. They close at 8 m/s, or 0.16 m per step, so
    // the 3 m between them take about 19 steps.
    EXPECT_THAT(TextsOfStep(met), ElementsAre("Left: CollisionEnter Right", "Right: CollisionEnter Left"));
    // The speeds are reversed by hand, so that the parting does not depend on how strongly the
    // spheres bounce.
    leftBody->SetVelocity({-6, 0, 0});
    rightBody->SetVelocity({6, 0, 0});
    Step(10);
    EXPECT_THAT(Texts(), ElementsAre("Left: CollisionEnter Right", "Right: CollisionEnter Left",
                                     "Left: CollisionExit Right", "Right: CollisionExit Left"));
    EXPECT_LT(left->GetTransform()->GetPosition().x, -1.0f);
}

// An object destroyed by its own enter callback: its other components, the
// other side and every later report naming it are skipped.
TEST_F(TriggerPass, DestroyingTheOtherObjectInsideAnEnterStopsItsReports) {
    // A second gate the ball meets in the same step as the first.
    GameObject* twin = Object("Twin", {0, 0, 0.6f});
    // Twin begins at z = 0.1, so the ball touches its edge at about x = -0.99, against -1 for the
    // gate. The step from -1.05 to -0.95 crosses both.
    twin->AddComponent<BoxCollider>()->SetTrigger(true);
    Probe(twin);
    Probe(ball);  // a second probe on the ball: never called
    ball->GetComponents<PhysicsProbe>()[0]->onEnter = [](PhysicsProbe& self) {
        DestroyImmediate(self.GetGameObject());
    };
    Step(40);
    // The first probe's own line is there because it is recorded before the handler destroys the
    // ball.
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate"));
    // The body goes with its object. The two gates still standing have no body and are not counted
    // here.
    EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(TriggerPass, DestroyingItsOwnObjectInsideAnEnterSkipsItsOtherComponents) {
    gate->GetComponent<PhysicsProbe>()->onEnter = [](PhysicsProbe& self) { DestroyImmediate(self.GetGameObject()); };
    Probe(gate);
    Step(80);
    // The ball's side was told before the gate's handler ran. The gate's second probe adds no
    // line, and no exit follows, since the gate has left the world.
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball"));
}

TEST_F(TriggerPass, ADeferredDestroyStillDeliversTheStepAndEndsQuietly) {
    gate->GetComponent<PhysicsProbe>()->onEnter = [](PhysicsProbe& self) { Destroy(self.GetGameObject()); };
    Probe(gate);
    Step(80);
    // Unlike with DestroyImmediate, the gate is still alive while the step is delivered, so its
    // second probe is called too. It is gone before the ball leaves, so there is no exit.
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball", "Gate: TriggerEnter Ball"));
    EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(PhysicsScene, TwoDimensionalTriggersAndContacts) {
    GameObject* gate = Object("Gate", {0, 0, 0});
    // The trigger pair moves along y = 0 and the contact pair stays below y = -2, so neither
    // disturbs the other in the shared world.
    gate->AddComponent<BoxCollider2D>()->SetTrigger(true);
    Probe(gate);
    GameObject* ball = Object("Ball", {-3.05f, 0, 0});
    ball->AddComponent<CircleCollider2D>();
    auto* body = ball->AddComponent<Rigidbody2D>();
    // Without gravity the ball keeps to its line through the gate.
    body->SetGravityScale(0.0f);
    body->SetVelocity({5, 0});
    Probe(ball);

    GameObject* ground = Object("Ground", {0, -5.5f, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({10, 1});
    Probe(ground);
    GameObject* crate = Object("Crate", {0, -3, 0});
    crate->AddComponent<BoxCollider2D>();
    crate->AddComponent<Rigidbody2D>();
    Probe(crate);

    Step(80);
    const std::vector<std::string> texts = Texts();
    // The order between the two pairs is not fixed here, so each line is counted instead. The
    // total of six below rules out extra reports.
    for (const char* line :
         {"Gate: TriggerEnter2D Ball", "Ball: TriggerEnter2D Gate", "Gate: TriggerExit2D Ball",
          "Ball: TriggerExit2D Gate", "Ground: CollisionEnter2D Crate", "Crate: CollisionEnter2D Ground"}) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line << " in " << testing::PrintToString(texts);
    }
    EXPECT_EQ(texts.size(), 6u) << testing::PrintToString(texts);
    EXPECT_NEAR(ball->GetTransform()->GetPosition().x, -3.05f + 8.0f, 1e-3f);
    // The ground's top is at -5.5 + 0.5 = -5, and half the crate adds 0.5.
    EXPECT_NEAR(crate->GetTransform()->GetPosition().y, -4.5f, 0.05f);
}

}  // namespace
