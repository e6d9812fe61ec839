/*
 * Drives the 2D world through its public calls and checks the contact reports it hands back. The
 * fixture owns one world per test, and its helpers create bodies and colliders whose user numbers
 * are how a test recognises the two sides of a report. A test then sets velocities, poses or
 * layers, steps the world, and compares phase, users and order. A touch is reported when it starts
 * and when it ends, not while it lasts, so an empty collection means that nothing changed, not
 * that nothing touches.
 */
#include <gtest/gtest.h>

#include "support/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine::physics {
namespace {

using verdant::test::Involves;
using verdant::test::StepAndCollect;

class World2D : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A refused body
    // fails the test, but the test runs on with the invalid handle.
    BodyId Body(BodyType type, glm::vec2 position, std::uint64_t user = 0) {
        BodyDef2D def;
        def.type = type;
        def.position = position;
        def.user = user;
        const BodyId id = world.CreateBody(def);
        EXPECT_TRUE(id.IsValid());
        return id;
    }

    // The definition is taken by value, and user, isTrigger and layer are overwritten here.
    // Setting them on the definition beforehand has no effect.
    ColliderId Collider(BodyId body, ColliderDef2D def, std::uint64_t user, bool sensor = false, int layer = 0) {
        def.user = user;
        def.isTrigger = sensor;
        def.layer = layer;
        const ColliderId id = world.AddCollider(body, def);
        EXPECT_TRUE(id.IsValid());
        return id;
    }

    PhysicsWorld2D world;
};

TEST_F(World2D, SensorBeginsAndEndsOnceAsABodyPassesThrough) {
    world.SetGravity(glm::vec2(0.0f));
    const BodyId zone = Body(BodyType::Static, glm::vec2(0.0f), 100);
    // The box reaches from -1 to 1 and the ball adds a radius of 0.25, so they overlap while the
    // ball's x lies between about -1.25 and 1.25.
    Collider(zone, ColliderDef2D::Box(glm::vec2(1.0f)), 1, true);
    const BodyId ball = Body(BodyType::Dynamic, glm::vec2(-5.0f, 0.0f), 200);
    Collider(ball, ColliderDef2D::Circle(0.25f), 2);
    world.SetLinearVelocity(ball, glm::vec2(5.0f, 0.0f));

    const auto reports = StepAndCollect(world, 120);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
    EXPECT_EQ(reports[1].report.phase, ContactPhase::End);
    for (const auto& r : reports) {
        EXPECT_TRUE(r.report.isTrigger);
        EXPECT_TRUE(Involves(r.report, 1, 2));
        // 100 + 200 is 300 whichever body is side A, so the check doesn't depend on the order
        // within the pair.
        EXPECT_EQ(r.report.bodyUserA + r.report.bodyUserB, 300u);
    }
    EXPECT_FLOAT_EQ(world.GetLinearVelocity(ball).x, 5.0f);
    EXPECT_GT(world.GetPosition(ball).x, 5.0f);
}

TEST_F(World2D, SolidContactBeginsWhenLandingAndHolds) {
    const BodyId ground = Body(BodyType::Static, glm::vec2(0.0f, -0.5f));
    // The ground's top is at -0.5 + 0.5 = 0, so a box of half height 0.5 comes to rest with its
    // centre at 0.5.
    Collider(ground, ColliderDef2D::Box(glm::vec2(10.0f, 0.5f)), 1);
    const BodyId box = Body(BodyType::Dynamic, glm::vec2(0.0f, 2.0f));
    Collider(box, ColliderDef2D::Box(glm::vec2(0.5f)), 2);
    const auto reports = StepAndCollect(world, 300);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
    EXPECT_FALSE(reports[0].report.isTrigger);
    EXPECT_NEAR(world.GetPosition(box).y, 0.5f, 0.02f);
}

TEST_F(World2D, SensorsEnteredInOneStepComeInIdOrder) {
    world.SetGravity(glm::vec2(0.0f));
    // Neither sorted by position nor by user, so the order 30, 10, 20 expected below can only
    // match the order of creation.
    for (const float x : {3.0f, 1.0f, 2.0f}) {
        const BodyId point = Body(BodyType::Static, glm::vec2(x, 0.0f));
        Collider(point, ColliderDef2D::Circle(0.1f), static_cast<std::uint64_t>(x * 10), true);
    }
    const BodyId volume = Body(BodyType::Dynamic, glm::vec2(-10.0f, 0.0f));
    Collider(volume, ColliderDef2D::Box(glm::vec2(2.0f, 0.5f)), 99);
    EXPECT_TRUE(world.Step(0.02f).empty());
    // At x = 2 with a half width of 2 the volume covers 0 to 4, so one jump enters all three
    // points in the same step.
    world.SetPosition(volume, glm::vec2(2.0f, 0.0f));
    const auto reports = StepAndCollect(world, 1);
    ASSERT_EQ(reports.size(), 3u);
    const std::uint64_t expected[] = {30, 10, 20};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].report.phase, ContactPhase::Begin);
        EXPECT_EQ(reports[i].report.colliderUserA, expected[i]);
        EXPECT_EQ(reports[i].report.colliderUserB, 99u);
    }
}

TEST_F(World2D, LayerMatrixFiltersAndItsChangeEndsTouches) {
    world.SetGravity(glm::vec2(0.0f));
    world.SetLayerCollision(1, 2, false);
    const BodyId zone = Body(BodyType::Static, glm::vec2(0.0f));
    Collider(zone, ColliderDef2D::Box(glm::vec2(1.0f)), 1, true, 1);
    const BodyId ball = Body(BodyType::Dynamic, glm::vec2(0.0f));
    Collider(ball, ColliderDef2D::Circle(0.25f), 2, false, 2);
    EXPECT_TRUE(StepAndCollect(world, 5).empty());

    // The pair was switched off as (1, 2) and comes back on as (2, 1): the matrix is symmetric.
    world.SetLayerCollision(2, 1, true);
    auto reports = StepAndCollect(world, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);

    world.SetLayerCollision(1, 2, false);
    reports = StepAndCollect(world, 2);
    // Neither body has moved. The matrix change alone ends the touch, and the next steps report it
    // once.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::End);
}

TEST_F(World2D, DestroyingATouchingBodyReportsNoEnd) {
    world.SetGravity(glm::vec2(0.0f));
    const BodyId zone = Body(BodyType::Static, glm::vec2(0.0f));
    Collider(zone, ColliderDef2D::Box(glm::vec2(1.0f)), 1, true);
    const BodyId a = Body(BodyType::Dynamic, glm::vec2(0.0f));
    Collider(a, ColliderDef2D::Circle(0.2f), 2);
    const BodyId b = Body(BodyType::Dynamic, glm::vec2(0.5f, 0.0f));
    const ColliderId bCollider = Collider(b, ColliderDef2D::Circle(0.2f), 3);
    // Two touches, one per ball with the zone. The balls are 0.5 apart and their radii add up to
    // 0.4, so they don't meet each other.
    ASSERT_EQ(StepAndCollect(world, 1).size(), 2u);
    world.DestroyBody(a);
    world.RemoveCollider(bCollider);
    // Code that keeps track of who is inside a sensor can't wait for an End after a destroy or a
    // removal; it has to drop the entry itself.
    EXPECT_TRUE(StepAndCollect(world, 3).empty());
}

TEST_F(World2D, StaleHandlesAndBadDefinitionsAreIgnored) {
    const BodyId body = Body(BodyType::Dynamic, glm::vec2(1.0f, 2.0f), 5);
    const ColliderId collider = Collider(body, ColliderDef2D::Circle(0.5f), 6);
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_FALSE(world.IsValid(collider));
    const BodyId reused = Body(BodyType::Dynamic, glm::vec2(-1.0f, 0.0f), 7);
    // The old handle now has the same index as a live body, so the calls below would change that
    // body if the index alone decided.
    EXPECT_EQ(reused.index, body.index);

    world.SetPosition(body, glm::vec2(9.0f));
    world.SetAngle(body, 1.0f);
    world.SetLinearVelocity(body, glm::vec2(9.0f));
    world.SetAngularVelocity(body, 9.0f);
    world.DestroyBody(body);
    world.RemoveCollider(collider);
    EXPECT_FALSE(world.AddCollider(body, ColliderDef2D::Circle(1.0f)).IsValid());
    // Getters answer a stale handle with zero, which a caller can't tell from a body at the
    // origin; IsValid tells them apart.
    EXPECT_EQ(world.GetPosition(body), glm::vec2(0.0f));
    EXPECT_EQ(world.BodyUser(body), 0u);
    EXPECT_EQ(world.ColliderUser(collider), 0u);
    EXPECT_EQ(world.GetPosition(reused), glm::vec2(-1.0f, 0.0f));
    EXPECT_EQ(world.BodyUser(reused), 7u);

    ColliderDef2D badLayer = ColliderDef2D::Circle(1.0f);
    badLayer.layer = 40;
    ColliderDef2D badDensity = ColliderDef2D::Circle(1.0f);
    badDensity.density = -1.0f;
    for (const ColliderDef2D& def :
         {ColliderDef2D::Circle(0.0f), ColliderDef2D::Box(glm::vec2(1.0f, -1.0f)), badLayer, badDensity}) {
        EXPECT_FALSE(world.AddCollider(reused, def).IsValid());
    }
    BodyDef2D badBody;
    badBody.linearDrag = -2.0f;
    EXPECT_FALSE(world.CreateBody(badBody).IsValid());
}

TEST_F(World2D, KinematicSensorOverStaticSensorsReportsNothing) {
    const BodyId point = Body(BodyType::Static, glm::vec2(0.0f));
    Collider(point, ColliderDef2D::Circle(0.5f), 1, true);
    const BodyId mover = Body(BodyType::Kinematic, glm::vec2(0.0f));
    // Both circles share a centre, yet no report comes. In this world a sensor pair without a
    // dynamic body stays silent, unlike in the 3D world, where a kinematic trigger meets static
    // ones.
    Collider(mover, ColliderDef2D::Circle(0.5f), 2, true);
    EXPECT_TRUE(StepAndCollect(world, 3).empty());
}

TEST_F(World2D, AColliderLayerChangeEndsAndBeginsItsTouches) {
    world.SetGravity(glm::vec2(0.0f));
    world.SetLayerCollision(1, 2, false);
    const BodyId zone = Body(BodyType::Static, glm::vec2(0.0f));
    const ColliderId sensor = Collider(zone, ColliderDef2D::Box(glm::vec2(1.0f)), 1, true, 1);
    const BodyId ball = Body(BodyType::Dynamic, glm::vec2(0.0f));
    // The ball is on layer 0, so switching off pair (1, 2) doesn't keep it from the sensor on
    // layer 1.
    Collider(ball, ColliderDef2D::Circle(0.25f), 2, false, 0);
    auto reports = StepAndCollect(world, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);

    world.SetColliderLayer(sensor, 2);  // 2 still meets 0
    EXPECT_TRUE(StepAndCollect(world, 2).empty());
    world.SetLayerCollision(0, 2, false);
    reports = StepAndCollect(world, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::End);
    // Layer 3 still meets layer 0, so the touch that ended starts again as a new Begin although
    // nothing moved.
    world.SetColliderLayer(sensor, 3);
    reports = StepAndCollect(world, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
    // Outside 0..31: refused, nothing changes.
    world.SetColliderLayer(sensor, 40);
    EXPECT_TRUE(StepAndCollect(world, 2).empty());
}

}  // namespace
}  // namespace engine::physics
