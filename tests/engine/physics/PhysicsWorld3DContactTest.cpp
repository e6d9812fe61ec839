// Sections, in order:
//   triggers and solids   enter/exit once, id order, begin/end, resting, hairline gaps
//   compounds             children of one body on box or mesh ground, changing solids
//   moving volumes        a volume over rows of points, points added one by one, meshes
//   filtering             destroyed bodies, one body's colliders, static/kinematic/dynamic, layers
//   steps                 bad durations, determinism, geometry changed in place

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "support/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld3D.h"

namespace engine::physics {
namespace {

using verdant::test::Involves;
using verdant::test::StepAndCollect;
using verdant::test::SteppedReport;

// Shared with StepAndCollect in effect: expected positions such as -2 + 50 * 2 * kContactDt hold
// only if that helper steps by the same length.
constexpr float kContactDt = 0.02f;

// Gravity is off by default, so bodies go only where a test sends them. Tests about landing or
// resting switch it on first.
class World3DContacts : public ::testing::Test {
protected:
    World3DContacts() { world.SetGravity(glm::vec3(0.0f)); }

    BodyId Body(BodyType type, glm::vec3 position, std::uint64_t user = 0) {
        BodyDef3D def;
        def.type = type;
        def.position = position;
        def.user = user;
        const BodyId id = world.CreateBody(def);
        EXPECT_TRUE(id.IsValid());
        return id;
    }

    // Overwrites user, isTrigger and layer on its own copy of the definition. Shape, local pose
    // and restitution set by the caller are kept.
    ColliderId Collider(BodyId body, ColliderDef3D def, std::uint64_t user, bool trigger = false, int layer = 0) {
        def.user = user;
        def.isTrigger = trigger;
        def.layer = layer;
        const ColliderId id = world.AddCollider(body, def);
        EXPECT_TRUE(id.IsValid());
        return id;
    }

    PhysicsWorld3D world;
};

// The world keeps small pools of Bullet's contact records; more touching
// pairs than they hold are met all the same.
TEST_F(World3DContacts, MoreTouchingPairsThanThePoolsHoldAllBegin) {
    const BodyId ground = Body(BodyType::Static, glm::vec3(0.0f), 1);
    // The top of the ground is at y = 1. Balls of radius 0.5 at height 1.4 start 0.1 deep in it,
    // so each one touches from the first step.
    Collider(ground, ColliderDef3D::Box(glm::vec3(200.0f, 1.0f, 200.0f)), 1);
    // 600 balls make 20 rows of 30, 3 units apart, so no ball meets another and the ground is the
    // only partner each has.
    constexpr int kBalls = 600;
    for (int i = 0; i < kBalls; ++i) {
        const BodyId ball =
            Body(BodyType::Dynamic,
                 glm::vec3(static_cast<float>(i % 30) * 3.0f - 45.0f, 1.4f, static_cast<float>(i / 30) * 3.0f - 30.0f),
                 100 + static_cast<std::uint64_t>(i));
        Collider(ball, ColliderDef3D::Sphere(0.5f), 100 + static_cast<std::uint64_t>(i));
    }
    std::map<std::uint64_t, int> begins;
    // Three steps rather than one, so that a touch which is lost and found again would show up as
    // a second Begin.
    for (int s = 0; s < 3; ++s) {
        for (const ContactReport& r : world.Step(kContactDt)) {
            if (r.phase != ContactPhase::Begin || r.isTrigger) continue;
            // The ground has user 1, so the other side of the pair is the ball, whichever way
            // round the pair is given.
            ++begins[r.colliderUserA == 1 ? r.colliderUserB : r.colliderUserA];
        }
    }
    EXPECT_EQ(begins.size(), static_cast<std::size_t>(kBalls));
    for (const auto& [ball, count] : begins) EXPECT_EQ(count, 1) << "ball " << ball;
}

TEST_F(World3DContacts, SpherePassingThroughTriggerBoxEntersAndExitsOnce) {
    const BodyId zone = Body(BodyType::Static, glm::vec3(0.0f), 100);
    Collider(zone, ColliderDef3D::Box(glm::vec3(1.0f)), 1, true);
    const BodyId ball = Body(BodyType::Dynamic, glm::vec3(-5.0f, 0.0f, 0.0f), 200);
    Collider(ball, ColliderDef3D::Sphere(0.25f), 2);
    world.SetLinearVelocity(ball, glm::vec3(5.0f, 0.0f, 0.0f));  // 0.1 per step

    std::vector<SteppedReport> reports;
    std::vector<float> xAtStep;
    // Steps by hand rather than through StepAndCollect because the ball's position after each step
    // is needed as well.
    for (int s = 0; s < 120; ++s) {
        for (const ContactReport& r : world.Step(kContactDt)) {
            reports.push_back({s, r});
        }
        xAtStep.push_back(world.GetPosition(ball).x);
    }

    ASSERT_EQ(reports.size(), 2u);
    const ContactReport& begin = reports[0].report;
    const ContactReport& end = reports[1].report;
    EXPECT_EQ(begin.phase, ContactPhase::Begin);
    EXPECT_EQ(end.phase, ContactPhase::End);
    for (const ContactReport& r : {begin, end}) {
        EXPECT_TRUE(r.isTrigger);
        EXPECT_TRUE(Involves(r, 1, 2));
        // Also checks that each user belongs to a plausible side: only 100 with 200 in either
        // order passes, where a sum would let other pairs through.
        EXPECT_TRUE((r.bodyUserA == 100 && r.bodyUserB == 200) || (r.bodyUserA == 200 && r.bodyUserB == 100));
    }
    // The collision pass runs on the poses at the start of a step.
    const float beginX = xAtStep[reports[0].step] - 0.1f;
    // A position is recorded after its step, so taking away the 0.1 moved in that step gives the
    // pose the collision pass saw.
    const float endX = xAtStep[reports[1].step] - 0.1f;
    // The box edge at -1 less the radius 0.25 gives -1.25. The ball moves 0.1 per step, so the
    // first overlapping pose may lie up to 0.1 further in, which the 0.11 allows for.
    EXPECT_NEAR(beginX, -1.25f, 0.11f);
    EXPECT_NEAR(endX, 1.25f, 0.11f);
    // A trigger never pushes.
    EXPECT_FLOAT_EQ(world.GetLinearVelocity(ball).x, 5.0f);
    EXPECT_NEAR(world.GetPosition(ball).x, -5.0f + 120 * 0.1f, 1e-3f);
}

TEST_F(World3DContacts, PointsEnteredInOneStepAreReportedInIdOrder) {
    // Created in an order that is neither spatial nor sorted by user.
    for (const float x : {3.0f, 1.0f, 2.0f}) {
        const BodyId point = Body(BodyType::Static, glm::vec3(x, 0.0f, 0.0f));
        Collider(point, ColliderDef3D::Sphere(0.1f), static_cast<std::uint64_t>(x * 10), true);
    }
    const BodyId volume = Body(BodyType::Kinematic, glm::vec3(-10.0f, 0.0f, 0.0f));
    Collider(volume, ColliderDef3D::Box(glm::vec3(2.0f, 0.5f, 0.5f)), 99, true);
    // This step settles the world with nothing touching, so the reports after the jump come from
    // the jump alone.
    EXPECT_TRUE(world.Step(kContactDt).empty());

    // The volume is now centred on the points and reaches from 0 to 4, past all three of them.
    world.SetPosition(volume, glm::vec3(2.0f, 0.0f, 0.0f));
    const auto begins = StepAndCollect(world, 1);
    ASSERT_EQ(begins.size(), 3u);
    const std::uint64_t expected[] = {30, 10, 20};
    for (std::size_t i = 0; i < 3; ++i) {
        const ContactReport& r = begins[i].report;
        EXPECT_EQ(r.phase, ContactPhase::Begin);
        EXPECT_TRUE(r.isTrigger);
        // Within a pair the lower id is side A. Across reports the order follows the ids too,
        // which is why 30 comes before 10.
        EXPECT_LT(r.colliderA, r.colliderB);
        EXPECT_EQ(r.colliderUserA, expected[i]) << i;  // the points were created before the volume
        EXPECT_EQ(r.colliderUserB, 99u);
    }

    // The overlap goes on but produces no report, as only changes are reported.
    EXPECT_TRUE(world.Step(kContactDt).empty());
    world.SetPosition(volume, glm::vec3(-10.0f, 0.0f, 0.0f));
    const auto ends = StepAndCollect(world, 1);
    ASSERT_EQ(ends.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ends[i].report.phase, ContactPhase::End);
        // Ends follow the same id order as begins, not the order in which the volume's edge would
        // have passed the points.
        EXPECT_EQ(ends[i].report.colliderUserA, expected[i]) << i;
    }
}

TEST_F(World3DContacts, SolidDynamicBodiesBeginThenEnd) {
    const BodyId a = Body(BodyType::Dynamic, glm::vec3(-3.0f, 0.0f, 0.0f));
    const BodyId b = Body(BodyType::Dynamic, glm::vec3(0.0f));
    ColliderDef3D sphere = ColliderDef3D::Sphere(0.5f);
    // With full restitution and equal bodies the moving ball hands its speed to the resting one,
    // so the pair parts again and an End can follow.
    sphere.restitution = 1.0f;
    Collider(a, sphere, 1);
    Collider(b, sphere, 2);
    world.SetLinearVelocity(a, glm::vec3(4.0f, 0.0f, 0.0f));

    // The centres start 3 apart and touch at 1 apart. Those 2 units at 4 per second take half a
    // second, or 25 steps, which leaves plenty of steps for the End.
    const auto reports = StepAndCollect(world, 100);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
    EXPECT_EQ(reports[1].report.phase, ContactPhase::End);
    EXPECT_LT(reports[0].step, reports[1].step);
    for (const auto& r : reports) {
        EXPECT_FALSE(r.report.isTrigger);
        EXPECT_TRUE(Involves(r.report, 1, 2));
    }
    // The hit passed the motion on.
    EXPECT_GT(world.GetLinearVelocity(b).x, 3.0f);
    EXPECT_LT(world.GetLinearVelocity(a).x, 1.0f);
}

TEST_F(World3DContacts, RestingBodyBeginsOnceAndNeverEnds) {
    world.SetGravity(glm::vec3(0.0f, -9.81f, 0.0f));
    const BodyId ground = Body(BodyType::Static, glm::vec3(0.0f, -0.5f, 0.0f));
    Collider(ground, ColliderDef3D::Box(glm::vec3(10.0f, 0.5f, 10.0f)), 1);
    // Stable rests only: a box, a ball and a capsule lying on its side.
    const ColliderDef3D shapes[] = {ColliderDef3D::Box(glm::vec3(0.5f)), ColliderDef3D::Sphere(0.5f),
                                    ColliderDef3D::Capsule(0.3f, 1.6f)};
    // Spaced 3 apart, so the bodies meet the ground and not each other.
    for (int i = 0; i < 3; ++i) {
        BodyDef3D def;
        def.type = BodyType::Dynamic;
        def.position = glm::vec3(static_cast<float>(i) * 3.0f - 3.0f, 1.0f, 0.0f);
        if (i == 2) {
            // A capsule stands along y by default, and upright it could topple; a quarter turn
            // about z lays it on its side.
            def.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        }
        const BodyId body = world.CreateBody(def);
        Collider(body, shapes[i], 10 + static_cast<std::uint64_t>(i));
    }

    const auto reports = StepAndCollect(world, 400);  // long enough for the bodies to fall asleep
    // One Begin per body and nothing more: neither settling after the landing nor falling asleep
    // may be taken for an End.
    ASSERT_EQ(reports.size(), 3u);
    for (const auto& r : reports) {
        EXPECT_EQ(r.report.phase, ContactPhase::Begin);
        EXPECT_FALSE(r.report.isTrigger);
    }
}

TEST_F(World3DContacts, SolidContactOutlastsAHairlineGapButNotALift) {
    const BodyId ground = Body(BodyType::Static, glm::vec3(0.0f, -0.5f, 0.0f));
    Collider(ground, ColliderDef3D::Box(glm::vec3(10.0f, 0.5f, 10.0f)), 1);
    // The ground's top is at 0 and the box reaches down to 0.49 - 0.5 = -0.01, so they touch in
    // the first step.
    const BodyId box = Body(BodyType::Dynamic, glm::vec3(0.0f, 0.49f, 0.0f));
    Collider(box, ColliderDef3D::Box(glm::vec3(0.5f)), 2);
    ASSERT_EQ(StepAndCollect(world, 1).size(), 1u);

    // Now the bottom is at 0.005, a gap too small to end a solid contact. Without this tolerance a
    // resting body could flicker between End and Begin.
    world.SetPosition(box, glm::vec3(0.0f, 0.505f, 0.0f));
    // The first step may have pushed the box out of the ground; clearing its velocity keeps the
    // gap at the chosen size.
    world.SetLinearVelocity(box, glm::vec3(0.0f));
    EXPECT_TRUE(StepAndCollect(world, 1).empty());

    // A gap of 0.5 is a real lift, and it ends the contact in the very next step.
    world.SetPosition(box, glm::vec3(0.0f, 1.0f, 0.0f));
    const auto reports = StepAndCollect(world, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::End);
}

// The ground under one child is a box or a mesh (a vehicle on the level's
// ground mesh); either way the report names the child that touches.
class CompoundOnGround : public World3DContacts, public ::testing::WithParamInterface<bool> {};

// One body carries a left sphere over solid ground and a right sphere over a trigger zone. Each
// report has to name the child that touches, not merely the body.
TEST_P(CompoundOnGround, ChildrenOfOneDynamicBodyReportTheirOwnCollider) {
    world.SetGravity(glm::vec3(0.0f, -9.81f, 0.0f));
    if (GetParam()) {
        auto mesh = std::make_shared<TriangleMeshData>();
        mesh->positions = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
        // Both triangles are wound so that their normals point up, towards the falling sphere.
        mesh->indices = {0, 2, 1, 0, 3, 2};
        const BodyId ground = Body(BodyType::Static, glm::vec3(-2.0f, 0.0f, 0.0f));
        Collider(ground, ColliderDef3D::Mesh(mesh), 10);
    } else {
        // Sits half a unit lower than the mesh because a box has thickness; either way the surface
        // is at y = 0 and spans x from -3 to -1.
        const BodyId ground = Body(BodyType::Static, glm::vec3(-2.0f, -0.5f, 0.0f));
        Collider(ground, ColliderDef3D::Box(glm::vec3(1.0f, 0.5f, 1.0f)), 10);
    }
    const BodyId zone = Body(BodyType::Static, glm::vec3(2.0f, 0.5f, 0.0f));
    // Reaches from y = -0.1 to 1.1 around x = 2, so the right sphere is inside it when the body
    // rests at 0.5.
    Collider(zone, ColliderDef3D::Box(glm::vec3(0.6f)), 20, true);

    BodyDef3D def;
    def.type = BodyType::Dynamic;
    def.position = glm::vec3(0.0f, 2.0f, 0.0f);
    // Only the left sphere is held up by solid ground. Free to rotate, the body would tip over to
    // the right.
    def.freezeRotation = {true, true, true};
    const BodyId body = world.CreateBody(def);
    ColliderDef3D left = ColliderDef3D::Sphere(0.5f);
    left.localPosition = glm::vec3(-2.0f, 0.0f, 0.0f);
    ColliderDef3D right = left;
    right.localPosition = glm::vec3(2.0f, 0.0f, 0.0f);
    Collider(body, left, 1);
    Collider(body, right, 2);

    const auto reports = StepAndCollect(world, 150);
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> begins;
    for (const auto& r : reports) {
        // Stops at the first End, since neither touch may break once the body has landed.
        ASSERT_EQ(r.report.phase, ContactPhase::Begin);
        // Sorting the two users gives one key per pair, whichever side each was reported on.
        const auto lo = std::min(r.report.colliderUserA, r.report.colliderUserB);
        const auto hi = std::max(r.report.colliderUserA, r.report.colliderUserB);
        ++begins[{lo, hi}];
        EXPECT_EQ(r.report.isTrigger, hi == 20);
    }
    // Exactly one Begin for left with ground and one for right with zone. A report that named the
    // first child for both touches would appear here as {1, 20}.
    const std::map<std::pair<std::uint64_t, std::uint64_t>, int> expected{{{1, 10}, 1}, {{2, 20}, 1}};
    EXPECT_EQ(begins, expected);
    // The sphere's radius of 0.5 above the surface at 0; the zone, being a trigger, carries
    // nothing.
    EXPECT_NEAR(world.GetPosition(body).y, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, CompoundOnGround, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mesh" : "Box"; });

TEST_F(World3DContacts, ChangingSolidsOfATouchingBodyKeepsItsOtherTouches) {
    world.SetGravity(glm::vec3(0.0f, -9.81f, 0.0f));
    const BodyId ground = Body(BodyType::Static, glm::vec3(0.0f, -0.5f, 0.0f));
    Collider(ground, ColliderDef3D::Box(glm::vec3(10.0f, 0.5f, 10.0f)), 10);
    const BodyId body = Body(BodyType::Dynamic, glm::vec3(0.0f, 0.5f, 0.0f));
    Collider(body, ColliderDef3D::Box(glm::vec3(0.5f)), 1);
    ASSERT_EQ(StepAndCollect(world, 20).size(), 1u);

    ColliderDef3D top = ColliderDef3D::Sphere(0.3f);
    // The added sphere spans y from 1.2 to 1.8 and touches nothing. A report in the next steps
    // could only come from the box losing its contact and finding it again.
    top.localPosition = glm::vec3(0.0f, 1.0f, 0.0f);
    const ColliderId added = Collider(body, top, 2);
    EXPECT_TRUE(StepAndCollect(world, 20).empty());
    world.RemoveCollider(added);
    // The same holds for taking the sphere away: the body changes shape, but the box's own touch
    // carries on.
    EXPECT_TRUE(StepAndCollect(world, 20).empty());
}

// A moving trigger volume over a row of static trigger points, whether it is
// kinematic (moved by its velocity) or the trigger child of a dynamic body.
class MovingVolumeOverPoints : public World3DContacts, public ::testing::WithParamInterface<BodyType> {};

// Follows each trigger point from its Begin to its End while a volume passes along the row, and
// checks that the order of entry is the order along the path.
TEST_P(MovingVolumeOverPoints, EveryPointEntersOnceAndExitsOnceInPathOrder) {
    std::vector<StaticColliderDef3D> points;
    for (int i = 0; i < 20; ++i) {
        StaticColliderDef3D p;
        p.position = glm::vec3(static_cast<float>(i), 0.0f, 2.0f);
        p.collider = ColliderDef3D::Box(glm::vec3(0.1f));
        p.collider.isTrigger = true;
        p.collider.user = 1000 + static_cast<std::uint64_t>(i);
        points.push_back(p);
    }
    const auto ids = world.AddStaticBatch(points);
    // The batch returns one pair of handles per definition, so equal sizes are needed before the
    // counts below mean anything.
    ASSERT_EQ(ids.size(), points.size());

    const BodyId mover = Body(GetParam(), glm::vec3(-3.0f, 0.0f, 0.0f), 7);
    Collider(mover, ColliderDef3D::Box(glm::vec3(0.5f)), 1);  // solid body, clear of the points
    ColliderDef3D roller = ColliderDef3D::Capsule(0.3f, 1.0f);
    // Two units to the side of the body, on the line z = 2 where the points lie. The solid box
    // stays within 0.5 of z = 0, so reports can only come from the roller.
    roller.localPosition = glm::vec3(0.0f, 0.0f, 2.0f);
    roller.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));  // axis along X
    const ColliderId rollerId = Collider(mover, roller, 2, true);
    // 0.1 per step takes the mover from -3 to 27 in 300 steps, so the roller is well past the last
    // point at 19 and every touch has ended.
    world.SetLinearVelocity(mover, glm::vec3(5.0f, 0.0f, 0.0f));

    const auto reports = StepAndCollect(world, 300);
    std::vector<std::uint64_t> entered;
    // The roller is longer than the spacing of the points and can be in several at once, so what
    // is open is counted per point rather than in one total.
    std::map<std::uint64_t, int> balance;
    for (const auto& r : reports) {
        ASSERT_TRUE(r.report.isTrigger);
        // The report has to name the child trigger's own id, not that of the solid box on the same
        // body.
        ASSERT_TRUE(r.report.colliderA == rollerId || r.report.colliderB == rollerId);
        const std::uint64_t point = r.report.colliderA == rollerId ? r.report.colliderUserB : r.report.colliderUserA;
        if (r.report.phase == ContactPhase::Begin) {
            entered.push_back(point);
            // The count goes from 0 to 1. A second Begin without an End between would make it 2.
            EXPECT_EQ(++balance[point], 1) << point;
        } else {
            // An End with no Begin before it would give -1 here.
            EXPECT_EQ(--balance[point], 0) << point;
        }
    }
    ASSERT_EQ(entered.size(), points.size());
    for (std::size_t i = 0; i < entered.size(); ++i) {
        EXPECT_EQ(entered[i], 1000 + i);
    }
    // A point still at 1 was entered but never left.
    for (const auto& [point, open] : balance) {
        EXPECT_EQ(open, 0) << point;
    }
    EXPECT_GT(world.GetPosition(mover).x, 25.0f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, MovingVolumeOverPoints, ::testing::Values(BodyType::Kinematic, BodyType::Dynamic),
                         [](const ::testing::TestParamInfo<BodyType>& p) {
                             return p.param == BodyType::Kinematic ? "Kinematic" : "Dynamic";
                         });

// Adds 200 points through separate calls, as 10 rows of 20, instead of through one batch, and
// expects the same clean pass over one row.
TEST_F(World3DContacts, StaticPointsAddedOneByOneWorkLikeABatch) {
    for (int i = 0; i < 200; ++i) {
        const BodyId p =
            Body(BodyType::Static, glm::vec3(static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)));
        Collider(p, ColliderDef3D::Sphere(0.2f), static_cast<std::uint64_t>(i), true);
    }
    const BodyId volume = Body(BodyType::Kinematic, glm::vec3(-5.0f, 0.0f, 4.0f));
    // The volume covers z from 3.5 to 4.5. The neighbouring rows at 3 and 5 reach only to 3.2 and
    // 4.8, so just the row at 4 is met.
    Collider(volume, ColliderDef3D::Box(glm::vec3(0.5f)), 999, true);
    world.SetLinearVelocity(volume, glm::vec3(10.0f, 0.0f, 0.0f));
    // 0.2 per step for 150 steps goes from -5 to 25, past the last point at 19, so each of the 20
    // points gives a Begin and an End: 40 reports.
    const auto reports = StepAndCollect(world, 150);
    int begins = 0;
    for (const auto& r : reports) {
        begins += r.report.phase == ContactPhase::Begin ? 1 : 0;
    }
    EXPECT_EQ(begins, 20);  // the one row at z = 4
    EXPECT_EQ(reports.size(), 40u);
}

TEST_F(World3DContacts, TriggerCrossingAMeshSurfaceEntersAndLeavesIt) {
    auto mesh = std::make_shared<TriangleMeshData>();
    mesh->positions = {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}};
    // The two triangles share the edge from corner 0 to corner 2, which is the line x = z.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    const BodyId ground = Body(BodyType::Static, glm::vec3(0.0f));
    Collider(ground, ColliderDef3D::Mesh(mesh), 1);
    // x and z are both 0.5, so the probe comes down right on the shared edge and meets both
    // triangles. That must still count as one touch with the mesh.
    const BodyId probe = Body(BodyType::Kinematic, glm::vec3(0.5f, 2.0f, 0.5f));
    Collider(probe, ColliderDef3D::Sphere(0.5f), 2, true);
    world.SetLinearVelocity(probe, glm::vec3(0.0f, -2.5f, 0.0f));  // 0.05 per step

    std::vector<float> yAtStep;
    std::vector<SteppedReport> reports;
    for (int s = 0; s < 80; ++s) {
        yAtStep.push_back(world.GetPosition(probe).y);  // the pose the step's collision pass sees
        for (const ContactReport& r : world.Step(kContactDt)) {
            reports.push_back({s, r});
        }
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
    EXPECT_EQ(reports[1].report.phase, ContactPhase::End);
    EXPECT_TRUE(reports[0].report.isTrigger);
    // The sphere of radius 0.5 reaches the surface at y = 0 when its centre is at 0.5 and leaves
    // it at -0.5. A step covers 0.05, hence the tolerance of 0.06. A mesh is a surface without an
    // inside, so being below it is not a touch.
    EXPECT_NEAR(yAtStep[reports[0].step], 0.5f, 0.06f);
    EXPECT_NEAR(yAtStep[reports[1].step], -0.5f, 0.06f);
}

TEST_F(World3DContacts, DestroyingAnOverlappingBodyReportsNoEnd) {
    const BodyId zone = Body(BodyType::Static, glm::vec3(0.0f));
    Collider(zone, ColliderDef3D::Box(glm::vec3(1.0f)), 1, true);
    const BodyId a = Body(BodyType::Kinematic, glm::vec3(0.0f));
    Collider(a, ColliderDef3D::Sphere(0.2f), 2);
    const BodyId b = Body(BodyType::Kinematic, glm::vec3(0.5f, 0.0f, 0.0f));
    const ColliderId bCollider = Collider(b, ColliderDef3D::Sphere(0.2f), 3);
    // One touch for each kinematic solid with the trigger zone. The two are 0.5 apart with radii
    // adding up to 0.4, so they stay clear of each other.
    ASSERT_EQ(StepAndCollect(world, 1).size(), 2u);

    world.DestroyBody(a);
    // One is dropped with its whole body, the other by its collider alone; neither way leaves an
    // End to be reported later.
    world.RemoveCollider(bCollider);
    EXPECT_TRUE(StepAndCollect(world, 5).empty());

    // A new collider in the freed slot starts afresh.
    const BodyId c = Body(BodyType::Kinematic, glm::vec3(0.0f));
    Collider(c, ColliderDef3D::Sphere(0.2f), 4);
    const auto reports = StepAndCollect(world, 1);
    // If the touch of the former collider had been kept with the slot, this overlap would look
    // like an old one and its Begin would be missing.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Involves(reports[0].report, 1, 4));
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
}

TEST_F(World3DContacts, CollidersOfOneBodyNeverTouchEachOther) {
    const BodyId body = Body(BodyType::Dynamic, glm::vec3(0.0f));
    Collider(body, ColliderDef3D::Box(glm::vec3(0.5f)), 1);
    // All three shapes share a centre, and triggers are included on purpose: belonging to the same
    // body rules a pair out whatever its kind.
    Collider(body, ColliderDef3D::Sphere(0.5f), 2, true);
    Collider(body, ColliderDef3D::Sphere(0.4f), 3, true);
    EXPECT_TRUE(StepAndCollect(world, 10).empty());
}

TEST_F(World3DContacts, SolidsTouchOnlyWhenOneSideIsDynamic) {
    const BodyId ground = Body(BodyType::Static, glm::vec3(0.0f));
    Collider(ground, ColliderDef3D::Box(glm::vec3(1.0f)), 1);
    const BodyId kinematic = Body(BodyType::Kinematic, glm::vec3(0.5f, 0.0f, 0.0f));
    Collider(kinematic, ColliderDef3D::Box(glm::vec3(1.0f)), 2);
    const BodyId other = Body(BodyType::Kinematic, glm::vec3(-0.5f, 0.0f, 0.0f));
    Collider(other, ColliderDef3D::Box(glm::vec3(1.0f)), 3);
    const BodyId otherStatic = Body(BodyType::Static, glm::vec3(0.2f, 0.0f, 0.0f));
    Collider(otherStatic, ColliderDef3D::Box(glm::vec3(1.0f)), 4);
    // All four boxes overlap, in static and kinematic pairs, and none is reported because neither
    // side could be pushed. The rule is for solids; a trigger does meet a kinematic body over a
    // static one.
    EXPECT_TRUE(StepAndCollect(world, 5).empty());
}

TEST_F(World3DContacts, KinematicSolidPushesADynamicBody) {
    const BodyId pusher = Body(BodyType::Kinematic, glm::vec3(-2.0f, 0.0f, 0.0f));
    Collider(pusher, ColliderDef3D::Box(glm::vec3(0.5f)), 1);
    // 0.04 per step. The half widths add up to 1, so the pusher reaches the crate at x = -1 after
    // 25 steps and pushes it for the other 25.
    world.SetLinearVelocity(pusher, glm::vec3(2.0f, 0.0f, 0.0f));
    const BodyId crate = Body(BodyType::Dynamic, glm::vec3(0.0f));
    Collider(crate, ColliderDef3D::Box(glm::vec3(0.5f)), 2);

    const auto reports = StepAndCollect(world, 50);
    // The number of reports is left open, since the crate may part from the pusher and be caught
    // again.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
    EXPECT_FALSE(reports[0].report.isTrigger);
    // The crate doesn't slow the pusher: a kinematic body follows its velocity exactly, here from
    // -2 to 0.
    EXPECT_NEAR(world.GetPosition(pusher).x, -2.0f + 50 * 2.0f * kContactDt, 1e-4f);
    // Side by side the centres are 1 apart; 0.9 allows for a little overlap while pushing.
    EXPECT_GT(world.GetPosition(crate).x, world.GetPosition(pusher).x + 0.9f);
}

// --- layers ----------------------------------------------------------------

struct LayerCase {
    // Doubles as the test's name suffix, so it has to be unique and made of letters and digits.
    const char* name;
    int moverLayer;
    int zoneLayer;
    bool zoneIsTrigger;
    int offA;  // a pair switched off in the matrix (-1: none)
    int offB;
    // Whether reports are expected. For a solid zone it also decides whether the ball is stopped.
    bool touches;
};

// GoogleTest finds this by argument lookup and prints the case's name on failure instead of the
// raw bytes of the struct.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayerFiltering : public World3DContacts, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerFiltering, MatrixDecidesContactsAndTriggers) {
    const LayerCase& c = GetParam();
    if (c.offA >= 0) {
        world.SetLayerCollision(c.offA, c.offB, false);
    }
    const BodyId zone = Body(BodyType::Static, glm::vec3(0.0f));
    // Thin along the ball's path but 5 units to each side of it, so the ball can't get past
    // without going through.
    Collider(zone, ColliderDef3D::Box(glm::vec3(0.5f, 5.0f, 5.0f)), 1, c.zoneIsTrigger, c.zoneLayer);
    const BodyId ball = Body(BodyType::Dynamic, glm::vec3(-3.0f, 0.0f, 0.0f));
    Collider(ball, ColliderDef3D::Sphere(0.25f), 2, false, c.moverLayer);
    world.SetLinearVelocity(ball, glm::vec3(5.0f, 0.0f, 0.0f));

    // Unhindered, the ball covers 0.1 * 100 = 10 units, from -3 to about 7, so the limit of 3
    // below separates passing from being stopped.
    const auto reports = StepAndCollect(world, 100);
    EXPECT_EQ(!reports.empty(), c.touches);
    for (const auto& r : reports) {
        EXPECT_EQ(r.report.isTrigger, c.zoneIsTrigger);
    }
    const bool passedThrough = world.GetPosition(ball).x > 3.0f;
    // Only a solid zone whose layers meet stops the ball. SameLayerSolid gives false || !true =
    // false, so it must be held; PairOffSolid gives false || !false = true, so it must go through.
    EXPECT_EQ(passedThrough, c.zoneIsTrigger || !c.touches);
}

// Besides plain pairs, the cases give a pair in reversed order, switch off one that isn't in use,
// and switch layer 31, the highest, off against itself, where it must still meet layer 0.
INSTANTIATE_TEST_SUITE_P(Cases, LayerFiltering,
                         ::testing::Values(LayerCase{"SameLayerSolid", 0, 0, false, -1, -1, true},
                                           LayerCase{"SameLayerTrigger", 0, 0, true, -1, -1, true},
                                           LayerCase{"PairOffSolid", 3, 5, false, 3, 5, false},
                                           LayerCase{"PairOffTrigger", 3, 5, true, 3, 5, false},
                                           LayerCase{"PairOffGivenTheOtherWayRound", 3, 5, true, 5, 3, false},
                                           LayerCase{"OtherPairOff", 3, 5, true, 3, 6, true},
                                           LayerCase{"SelfPairOff", 31, 31, false, 31, 31, false},
                                           LayerCase{"SelfPairOffKeepsOthers", 31, 0, false, 31, 31, true}),
                         [](const ::testing::TestParamInfo<LayerCase>& p) { return std::string(p.param.name); });

TEST_F(World3DContacts, SwitchingALayerPairOffEndsItsTouches) {
    const BodyId zone = Body(BodyType::Static, glm::vec3(0.0f));
    const ColliderId zoneCollider = Collider(zone, ColliderDef3D::Box(glm::vec3(1.0f)), 1, true, 2);
    const BodyId mover = Body(BodyType::Kinematic, glm::vec3(0.0f));
    Collider(mover, ColliderDef3D::Sphere(0.3f), 2, true, 4);
    ASSERT_EQ(StepAndCollect(world, 1).size(), 1u);

    world.SetLayerCollision(2, 4, false);
    // Set as (2, 4) and read as (4, 2), because the order of the two layers doesn't matter.
    EXPECT_FALSE(world.LayersCollide(4, 2));
    // More steps than needed, so that an End repeated in a later step would be counted too.
    auto reports = StepAndCollect(world, 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::End);

    world.SetLayerCollision(4, 2, true);
    reports = StepAndCollect(world, 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);

    world.SetColliderLayer(zoneCollider, 3);
    // Moving the zone to layer 3 would keep the touch, as 3 still meets 4 at that moment.
    // Switching that pair off before the next step ends it, and the two changes together give a
    // single End.
    world.SetLayerCollision(3, 4, false);
    reports = StepAndCollect(world, 3);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].report.phase, ContactPhase::End);
}

TEST_F(World3DContacts, StepOfZeroOrBadDurationDoesNothing) {
    const BodyId ball = Body(BodyType::Dynamic, glm::vec3(0.0f));
    Collider(ball, ColliderDef3D::Sphere(0.5f), 1);
    world.SetLinearVelocity(ball, glm::vec3(1.0f, 0.0f, 0.0f));
    // NaN is listed because it fails every ordered comparison, so a check written only as dt <= 0
    // would let it through and spoil the poses.
    for (const float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(world.Step(dt).empty());
    }
    // The ball has a velocity, so even a very short step would have moved it off the exact origin.
    EXPECT_EQ(world.GetPosition(ball), glm::vec3(0.0f));
}

}  // namespace
}  // namespace engine::physics

namespace engine::physics {
namespace {

// Two worlds built and driven the same way produce the same reports and poses.
std::vector<verdant::test::SteppedReport> RunVehicleOverLevel(glm::vec3& finalPosition) {
    // The world is local, so two calls share no state, and any difference between their results
    // comes from the world itself.
    PhysicsWorld3D world;
    std::vector<StaticColliderDef3D> points;
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 30; ++j) {
            StaticColliderDef3D p;
            p.position = glm::vec3(static_cast<float>(i) * 0.5f, 0.0f, static_cast<float>(j) * 0.5f);
            p.collider = ColliderDef3D::Sphere(0.15f);
            p.collider.isTrigger = true;
            // Unique per point: i * 30 + j runs from 0 to 899.
            p.collider.user = static_cast<std::uint64_t>(i * 30 + j);
            points.push_back(p);
        }
    }
    (void)world.AddStaticBatch(points);
    BodyDef3D groundDef;
    // A static body by default, with its top at y = 0. The vehicle's bottom starts at 0.1, so the
    // run includes a short fall and a landing.
    groundDef.position = glm::vec3(7.0f, -0.5f, 7.0f);
    (void)world.AddCollider(world.CreateBody(groundDef), ColliderDef3D::Box(glm::vec3(20.0f, 0.5f, 20.0f)));
    BodyDef3D def;
    def.type = BodyType::Dynamic;
    def.position = glm::vec3(0.0f, 0.6f, 3.0f);
    // Free to turn about y only, so the vehicle can't tip over.
    def.freezeRotation = {true, false, true};
    const BodyId vehicle = world.CreateBody(def);
    (void)world.AddCollider(vehicle, ColliderDef3D::Box(glm::vec3(0.5f)));
    ColliderDef3D roller = ColliderDef3D::Capsule(0.3f, 2.0f);
    roller.isTrigger = true;
    // With the vehicle at rest at 0.5, the roller's axis is at 0.2 and its radius of 0.3 reaches
    // down to -0.1, through the points at height 0.
    roller.localPosition = glm::vec3(0.8f, -0.3f, 0.0f);
    roller.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    (void)world.AddCollider(vehicle, roller);
    std::vector<verdant::test::SteppedReport> out;
    for (int s = 0; s < 400; ++s) {
        const float t = static_cast<float>(s) * 0.02f;
        // Steers round a circle of radius 3. 400 steps are 8 seconds and a full turn takes about
        // 6.3, so some points are entered again. The vertical speed is passed through unchanged,
        // so gravity and the landing still act.
        world.SetLinearVelocity(vehicle,
                                glm::vec3(3.0f * std::cos(t), world.GetLinearVelocity(vehicle).y, 3.0f * std::sin(t)));
        for (const ContactReport& r : world.Step(0.02f)) {
            out.push_back({s, r});
        }
    }
    finalPosition = world.GetPosition(vehicle);
    return out;
}

TEST(World3DDeterminism, SameRunsGiveSameReportsAndPoses) {
    glm::vec3 first;
    glm::vec3 second;
    const auto a = RunVehicleOverLevel(first);
    const auto b = RunVehicleOverLevel(second);
    // Guards against two runs that agree only because hardly anything happened.
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].step, b[i].step);
        EXPECT_EQ(a[i].report.phase, b[i].report.phase);
        // Ids can be compared across the two worlds because both create the same things in the
        // same order.
        EXPECT_EQ(a[i].report.colliderA, b[i].report.colliderA);
        EXPECT_EQ(a[i].report.colliderB, b[i].report.colliderB);
    }
    // Exact equality on purpose: the runs must agree to the last bit, not merely come close.
    EXPECT_EQ(first, second);
}

// Growing and shrinking a collider in place: touches it keeps go on with no
// new begin, new ones begin, lost ones end; for static, kinematic and
// dynamic owners alike.
TEST(World3DGeometry, NewGeometryKeepsTheTouchesItStillHas) {
    for (const BodyType volumeType : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic}) {
        // Adds the volume's type to any failure message, as the lines below run once for each
        // type.
        SCOPED_TRACE(static_cast<int>(volumeType));
        PhysicsWorld3D world;
        world.SetGravity(glm::vec3(0.0f));
        // Puts every collider on a body of its own, since colliders of one body don't meet.
        const auto add = [&world](BodyType type, glm::vec3 position, ColliderDef3D def, std::uint64_t user,
                                  bool trigger) {
            BodyDef3D body;
            body.type = type;
            body.position = position;
            def.user = user;
            def.isTrigger = trigger;
            const ColliderId id = world.AddCollider(world.CreateBody(body), def);
            EXPECT_TRUE(id.IsValid());
            return id;
        };
        // The dynamic volume is a solid meeting trigger points; the others
        // are triggers. A static volume meets kinematic points (statics
        // never pair).
        const ColliderId box =
            add(volumeType, glm::vec3(0.0f), ColliderDef3D::Box(glm::vec3(0.5f)), 1, volumeType != BodyType::Dynamic);
        // The partner type has to change with the volume's type so that the pair can meet at all.
        const BodyType pointType = volumeType == BodyType::Static ? BodyType::Kinematic : BodyType::Static;
        add(pointType, glm::vec3(0.0f), ColliderDef3D::Sphere(0.1f), 2, true);
        add(pointType, glm::vec3(1.5f, 0.0f, 0.0f), ColliderDef3D::Sphere(0.1f), 3, true);
        auto reports = StepAndCollect(world, 2);
        // The box reaches to 0.5, so it covers the point at 0 and stops short of the one at 1.5,
        // which begins at 1.4.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(Involves(reports[0].report, 1, 2));

        ASSERT_TRUE(world.SetColliderGeometry(box, ColliderDef3D::Box(glm::vec3(2.0f, 0.5f, 0.5f))));
        reports = StepAndCollect(world, 2);
        // The box now spans -2 to 2 and covers both points. Only the new touch is reported; a
        // second Begin for the near point would mean its touch had been dropped and rebuilt.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].report.phase, ContactPhase::Begin);
        EXPECT_TRUE(Involves(reports[0].report, 1, 3));

        // A sphere moved off to one side: only the far point is left.
        ColliderDef3D side = ColliderDef3D::Sphere(0.3f);
        // The sphere spans 1.2 to 1.8 on x, so it still holds the far point but has left the one
        // at 0.
        side.localPosition = glm::vec3(1.5f, 0.0f, 0.0f);
        ASSERT_TRUE(world.SetColliderGeometry(box, side));
        reports = StepAndCollect(world, 2);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].report.phase, ContactPhase::End);
        EXPECT_TRUE(Involves(reports[0].report, 1, 2));
        const auto hit = world.RayCast(glm::vec3(1.5f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f);
        ASSERT_TRUE(hit.has_value());
        // The far point lies inside the volume, its top at 0.1 under the volume's at 0.3, so the
        // ray meets the volume first. This also shows that ray casts see the new shape.
        EXPECT_EQ(hit->colliderUser, 1u);
        EXPECT_NEAR(hit->point.y, 0.3f, 0.01f);

        // A bad shape is refused and changes nothing.
        EXPECT_FALSE(world.SetColliderGeometry(box, ColliderDef3D::Sphere(-1.0f)));
        EXPECT_FALSE(world.SetColliderGeometry(ColliderId{}, side));
        // No reports, so the collider still has its last accepted shape and still touches the far
        // point.
        EXPECT_TRUE(StepAndCollect(world, 2).empty());
    }
}

}  // namespace
}  // namespace engine::physics
