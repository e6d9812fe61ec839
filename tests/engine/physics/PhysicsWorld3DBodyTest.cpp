/*
 * Checks how the 3D world looks after bodies and their colliders: handles that outlive their body,
 * refused definitions, drag, frozen rotation, gravity, kinematic motion and collider lists. Every
 * test builds its own world, creates bodies from definitions, runs fixed steps where motion
 * matters, and reads poses and velocities back. The contact reports returned by a step are ignored
 * here. Expected values are worked out from the step length, so changing it changes how much time
 * the loops cover.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/LogCapture.h"
#include "engine/physics/PhysicsWorld3D.h"

namespace engine::physics {
namespace {

// Fifty steps make one second, which the gravity and kinematic tests count on.
constexpr float kDt = 0.02f;

// A default definition is static, so the type has to be set for a body that should fall or be
// pushed.
BodyDef3D Dynamic(glm::vec3 position = glm::vec3(0.0f)) {
    BodyDef3D def;
    def.type = BodyType::Dynamic;
    def.position = position;
    return def;
}

TEST(World3DBodies, StaleHandlesAreIgnored) {
    PhysicsWorld3D world;
    BodyDef3D def = Dynamic(glm::vec3(1.0f, 2.0f, 3.0f));
    def.user = 5;
    const BodyId body = world.CreateBody(def);
    const ColliderId collider = world.AddCollider(body, ColliderDef3D::Sphere(0.5f));
    ASSERT_TRUE(world.IsValid(body));
    ASSERT_TRUE(world.IsValid(collider));
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_FALSE(world.IsValid(collider));

    // The freed slot is reused under a new generation.
    BodyDef3D otherDef = Dynamic(glm::vec3(-1.0f));
    otherDef.user = 6;
    const BodyId other = world.CreateBody(otherDef);
    EXPECT_EQ(other.index, body.index);
    EXPECT_NE(other.generation, body.generation);

    // Three kinds of dead handle: one whose slot now holds another body, a default one, and one
    // with an index this world has not handed out.
    for (const BodyId stale : {body, BodyId{}, BodyId{12345, 1}}) {
        world.SetPosition(stale, glm::vec3(9.0f));
        world.SetRotation(stale, glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
        world.SetLinearVelocity(stale, glm::vec3(9.0f));
        world.SetAngularVelocity(stale, glm::vec3(9.0f));
        world.SetMass(stale, 3.0f);
        world.SetDrag(stale, 1.0f, 1.0f);
        world.SetFreezeRotation(stale, {true, true, true});
        world.SetUseGravity(stale, false);
        // A refused collider must not be left behind either; the collider count of 0 at the end
        // confirms it.
        EXPECT_FALSE(world.AddCollider(stale, ColliderDef3D::Sphere(1.0f)).IsValid());
        EXPECT_EQ(world.GetPosition(stale), glm::vec3(0.0f));
        EXPECT_EQ(world.GetLinearVelocity(stale), glm::vec3(0.0f));
        EXPECT_EQ(world.BodyUser(stale), 0u);
        EXPECT_TRUE(world.Colliders(stale).empty());
        world.DestroyBody(stale);
    }
    world.RemoveCollider(collider);
    world.SetColliderLayer(collider, 3);
    EXPECT_EQ(world.ColliderUser(collider), 0u);
    EXPECT_FALSE(world.ColliderBody(collider).IsValid());

    // The stale writes all aimed at values other than this body's own, so its unchanged user and
    // position show that none of them got through to the shared slot.
    EXPECT_TRUE(world.IsValid(other));
    EXPECT_EQ(world.BodyUser(other), 6u);
    EXPECT_EQ(world.GetPosition(other), glm::vec3(-1.0f));
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.ColliderCount(), 0u);
}

TEST(World3DBodies, BadDefinitionsAreRefused) {
    PhysicsWorld3D world;
    BodyDef3D noMass = Dynamic();
    // A dynamic body needs a mass above zero; it is refused rather than given a substitute value.
    noMass.mass = 0.0f;
    EXPECT_FALSE(world.CreateBody(noMass).IsValid());
    BodyDef3D negativeDrag = Dynamic();
    negativeDrag.linearDrag = -1.0f;
    EXPECT_FALSE(world.CreateBody(negativeDrag).IsValid());
    BodyDef3D nanPosition = Dynamic(glm::vec3(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(world.CreateBody(nanPosition).IsValid());

    const BodyId dynamicBody = world.CreateBody(Dynamic());
    const BodyId staticBody = world.CreateBody(BodyDef3D{});

    auto mesh = std::make_shared<TriangleMeshData>();
    // One valid triangle. Each copy below breaks a single rule, so a refusal can be put down to
    // that rule.
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->indices = {0, 1, 2};
    auto badIndex = std::make_shared<TriangleMeshData>(*mesh);
    // With three positions the valid indices are 0 to 2, so the 3 in third place is one past the
    // end.
    badIndex->indices = {0, 1, 3};
    auto partial = std::make_shared<TriangleMeshData>(*mesh);
    partial->indices = {0, 1};
    auto badUvs = std::make_shared<TriangleMeshData>(*mesh);
    badUvs->textureCoords = {{0, 0}, {1, 0}};

    ColliderDef3D badLayer = ColliderDef3D::Sphere(1.0f);
    badLayer.layer = 32;
    ColliderDef3D negativeLayer = ColliderDef3D::Sphere(1.0f);
    negativeLayer.layer = -1;

    // One refused collider with the words its error line must contain, so that a refusal for
    // another reason doesn't pass.
    struct Case {
        const char* name;
        BodyId body;
        ColliderDef3D def;
        const char* logged;  // what the error line names
    };
    const Case cases[] = {
        {"zero radius", staticBody, ColliderDef3D::Sphere(0.0f), "sphere radius 0"},
        {"flat box", staticBody, ColliderDef3D::Box(glm::vec3(1.0f, 0.0f, 1.0f)), "box half extents (1, 0, 1)"},
        {"negative capsule height", staticBody, ColliderDef3D::Capsule(0.5f, -1.0f), "height -1"},
        {"layer 32", staticBody, badLayer, "layer 32"},
        {"layer -1", staticBody, negativeLayer, "layer -1"},
        {"mesh on dynamic body", dynamicBody, ColliderDef3D::Mesh(mesh), "dynamic body"},
        {"no mesh", staticBody, ColliderDef3D::Mesh(nullptr), "three indices per triangle"},
        {"index past the positions", staticBody, ColliderDef3D::Mesh(badIndex), "index 3 at 2 is past its 3"},
        {"partial triangle", staticBody, ColliderDef3D::Mesh(partial), "three indices per triangle"},
        {"texture coordinates not one per position", staticBody, ColliderDef3D::Mesh(badUvs),
         "2 texture coordinates for 3 positions"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that a message from an earlier case isn't taken for this
        // one's.
        LogCapture log;
        EXPECT_FALSE(world.AddCollider(c.body, c.def).IsValid()) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.name;
    }
    // The same mesh that the dynamic body refused is accepted here, so it was the body's type that
    // mattered. The count of 1 shows that the refused cases left nothing behind.
    EXPECT_TRUE(world.AddCollider(staticBody, ColliderDef3D::Mesh(mesh)).IsValid());
    EXPECT_EQ(world.ColliderCount(), 1u);

    StaticColliderDef3D good;
    good.collider = ColliderDef3D::Sphere(0.5f);
    StaticColliderDef3D bad;
    bad.collider = ColliderDef3D::Sphere(-0.5f);
    // The result has one entry per input, in the same order. The bad entry in the middle yields
    // invalid handles and doesn't stop the one after it.
    const StaticColliderDef3D batch[] = {good, bad, good};
    const auto ids = world.AddStaticBatch(batch);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids[0].collider.IsValid());
    EXPECT_FALSE(ids[1].body.IsValid());
    EXPECT_FALSE(ids[1].collider.IsValid());
    EXPECT_TRUE(ids[2].collider.IsValid());
    EXPECT_EQ(world.ColliderBody(ids[2].collider), ids[2].body);
}

TEST(World3DBodies, LinearDragFollowsTheUsualLaw) {
    PhysicsWorld3D world;
    world.SetGravity(glm::vec3(0.0f));
    for (const float drag : {0.0f, 0.5f, 2.0f, 10.0f}) {
        BodyDef3D def = Dynamic();
        def.linearDrag = drag;
        def.linearVelocity = glm::vec3(10.0f, 0.0f, 0.0f);
        const BodyId body = world.CreateBody(def);
        world.Step(kDt);
        // The velocity is divided by 1 + drag * dt. Drag 10 gives 10 / 1.2 = 8.333, where
        // multiplying by 1 - drag * dt would give 8. Drag 0 leaves the 10 as it is.
        EXPECT_NEAR(world.GetLinearVelocity(body).x, 10.0f / (1.0f + drag * kDt), 1e-3f) << drag;
        world.DestroyBody(body);
    }
}

TEST(World3DBodies, FrozenRotationStaysPutWhenHitOffCentre) {
    PhysicsWorld3D world;
    world.SetGravity(glm::vec3(0.0f));
    BodyDef3D def = Dynamic();
    def.freezeRotation = {true, true, true};
    const BodyId target = world.CreateBody(def);
    ASSERT_TRUE(world.AddCollider(target, ColliderDef3D::Box(glm::vec3(1.0f, 0.2f, 0.2f))).IsValid());
    // The bar reaches from -1 to 1 along x, so a hit at 0.8 lands near its end and would turn it.
    // The surfaces meet when the ball's centre is at z = -0.4, after 2.6 units or about 13 steps
    // of the 60.
    BodyDef3D bulletDef = Dynamic(glm::vec3(0.8f, 0.0f, -3.0f));
    bulletDef.linearVelocity = glm::vec3(0.0f, 0.0f, 10.0f);
    const BodyId bullet = world.CreateBody(bulletDef);
    ASSERT_TRUE(world.AddCollider(bullet, ColliderDef3D::Sphere(0.2f)).IsValid());

    world.SetAngularVelocity(target, glm::vec3(1.0f, 2.0f, 3.0f));
    // A frozen axis drops the velocity at once, not only at the next step.
    EXPECT_EQ(world.GetAngularVelocity(target), glm::vec3(0.0f));
    for (int i = 0; i < 60; ++i) {
        world.Step(kDt);
    }
    EXPECT_GT(world.GetLinearVelocity(target).z, 0.5f);  // it was hit
    const glm::quat q = world.GetRotation(target);
    // The absolute value is needed because q and -q are the same rotation; no turn at all gives 1
    // for either.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5f);

    // Unfrozen, the same hit turns it.
    world.SetFreezeRotation(target, {false, false, false});
    // Pose and speed go back to the start so that the freeze is the only difference between the
    // two runs. The target's rotation needs no reset, having just been checked.
    world.SetPosition(target, glm::vec3(0.0f));
    world.SetLinearVelocity(target, glm::vec3(0.0f));
    world.SetPosition(bullet, glm::vec3(0.8f, 0.0f, -3.0f));
    world.SetLinearVelocity(bullet, glm::vec3(0.0f, 0.0f, 10.0f));
    for (int i = 0; i < 60; ++i) {
        world.Step(kDt);
    }
    // w is the cosine of half the angle, so a value below 0.9999 means a turn of more than about
    // 1.6 degrees.
    EXPECT_LT(std::abs(world.GetRotation(target).w), 0.9999f);
}

TEST(World3DBodies, GravityCanBeSwitchedPerBody) {
    PhysicsWorld3D world;
    const BodyId falling = world.CreateBody(Dynamic());
    BodyDef3D floatingDef = Dynamic(glm::vec3(5.0f, 0.0f, 0.0f));
    floatingDef.useGravity = false;
    const BodyId floating = world.CreateBody(floatingDef);
    for (int i = 0; i < 50; ++i) {
        world.Step(kDt);
    }
    // 50 steps of 0.02 are one second, so the speed is -9.81.
    EXPECT_NEAR(world.GetLinearVelocity(falling).y, -9.81f * 50 * kDt, 1e-3f);
    EXPECT_EQ(world.GetPosition(floating), glm::vec3(5.0f, 0.0f, 0.0f));

    // Both changes reach a body that already exists: one step under the new gravity gives 2 * 0.02
    // = 0.04.
    world.SetUseGravity(floating, true);
    world.SetGravity(glm::vec3(0.0f, 0.0f, 2.0f));
    world.Step(kDt);
    EXPECT_NEAR(world.GetLinearVelocity(floating).z, 2.0f * kDt, 1e-5f);
}

TEST(World3DBodies, KinematicBodyMovesByItsVelocity) {
    PhysicsWorld3D world;
    BodyDef3D def;
    def.type = BodyType::Kinematic;
    def.linearVelocity = glm::vec3(1.0f, 0.0f, -2.0f);
    def.angularVelocity = glm::vec3(0.0f, glm::half_pi<float>(), 0.0f);  // a quarter turn per second
    const BodyId body = world.CreateBody(def);
    ColliderDef3D arm = ColliderDef3D::Sphere(0.1f);
    arm.localPosition = glm::vec3(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(world.AddCollider(body, arm).IsValid());
    for (int i = 0; i < 50; ++i) {
        world.Step(kDt);
    }
    const glm::vec3 p = world.GetPosition(body);
    // One second at (1, 0, -2) per second. The arm, one unit out and turned a quarter, then lies
    // at (1, 0, -2) + (0, 0, -1) = (1, 0, -3).
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    EXPECT_EQ(world.GetLinearVelocity(body), glm::vec3(1.0f, 0.0f, -2.0f));
    const glm::vec3 armWorld = p + world.GetRotation(body) * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(armWorld.x, 1.0f, 1e-3f);  // +x turned a quarter about +y points to -z
    EXPECT_NEAR(armWorld.z, -3.0f, 1e-3f);
    // The collider went with it.
    const auto hit = world.RayCast(armWorld + glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f);
    ASSERT_TRUE(hit.has_value());
    // The ray starts 5 above the arm and meets the top of its sphere, one radius of 0.1 above the
    // centre.
    EXPECT_NEAR(hit->point.y, 0.1f, 1e-3f);
}

TEST(World3DBodies, StaticBodiesIgnoreVelocity) {
    PhysicsWorld3D world;
    const BodyId body = world.CreateBody(BodyDef3D{});
    world.SetLinearVelocity(body, glm::vec3(1.0f));
    world.Step(kDt);
    EXPECT_EQ(world.GetPosition(body), glm::vec3(0.0f));
    // The velocity isn't stored for later either; it reads back as zero.
    EXPECT_EQ(world.GetLinearVelocity(body), glm::vec3(0.0f));
    EXPECT_EQ(world.GetBodyType(body), BodyType::Static);
}

TEST(World3DBodies, CollidersAreListedAndRemoved) {
    PhysicsWorld3D world;
    // All three types share one world, so the zero counts at the end also show that no type leaves
    // anything behind.
    for (const BodyType type : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic}) {
        BodyDef3D def;
        def.type = type;
        const BodyId body = world.CreateBody(def);
        const ColliderId a = world.AddCollider(body, ColliderDef3D::Box(glm::vec3(0.5f)));
        ColliderDef3D trigger = ColliderDef3D::Sphere(0.5f);
        trigger.isTrigger = true;
        const ColliderId b = world.AddCollider(body, trigger);
        const ColliderId c = world.AddCollider(body, ColliderDef3D::Capsule(0.2f, 1.0f));
        ASSERT_EQ(world.Colliders(body).size(), 3u);
        world.RemoveCollider(a);
        const auto left = world.Colliders(body);
        ASSERT_EQ(left.size(), 2u);
        // Removing the first collider closes the gap and keeps the others in the order they were
        // added.
        EXPECT_EQ(left[0], b);
        EXPECT_EQ(left[1], c);
        // Steps once with the changed set of colliders before the body goes, so the removal has
        // been through a collision pass.
        world.Step(kDt);
        world.DestroyBody(body);
        EXPECT_FALSE(world.IsValid(b));
        EXPECT_FALSE(world.IsValid(c));
    }
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 0u);
}

}  // namespace
}  // namespace engine::physics
