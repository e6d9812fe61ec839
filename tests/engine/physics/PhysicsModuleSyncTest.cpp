/*
 * Checks how changes to transforms, colliders, bodies and layers reach the physics world, and how
 * the simulated poses and reports come back. A ray cast takes pending changes in before it looks,
 * so many checks need no step; contacts, attached bodies and moved transforms are checked after
 * Step. The recorded lines pile up over a test, so later lists repeat the earlier lines unless
 * entries is cleared. The last test builds its own engine and module, because it destroys the
 * module while the engine goes on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/ExpectVec.h"
#include "support/PhysicsSceneFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriangleMeshes.h"

using verdant::test::ExpectVec;

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using verdant::test::PhysicsScene;

namespace {

const Vector3 kDown{0, -1, 0};

// The height a downward ray from y = 10 at (x, z) hits, or -100.
float HitHeight(float x, float z, uint32_t mask = Physics::kAllLayers) {
    const std::optional<RaycastHit> hit = Physics::RayCast({x, 10, z}, kDown, 20.0f, mask);
    // A 20 m ray from y = 10 ends at y = -10, so -100 cannot be mistaken for a real hit.
    return hit ? hit->point.y : -100.0f;
}

TEST_F(PhysicsScene, RayCastsSeeCollidersMadeAndMovedThisFrameWithTheirScale) {
    GameObject* box = Object("Box", {0, 0, 0});
    box->AddComponent<BoxCollider>();
    // Made this frame: the ray cast takes it in first.
    EXPECT_NEAR(HitHeight(0, 0), 0.5f, 1e-3f);
    box->GetTransform()->SetLocalScale({1, 4, 1});
    // Half the unit box times the Y scale: 0.5 * 4 = 2.
    EXPECT_NEAR(HitHeight(0, 0), 2.0f, 1e-3f);
    box->GetTransform()->SetPosition({5, 0, 0});
    // The collider must have left its old place, not only appeared at the new one.
    EXPECT_EQ(HitHeight(0, 0), -100.0f);
    EXPECT_NEAR(HitHeight(5, 0), 2.0f, 1e-3f);
    // A parent's scale and position reach it too; the centre scales with it.
    GameObject* holder = Object("Holder", {0, 1, 0});
    box->GetTransform()->SetParent(holder->GetTransform(), false);
    // Position and scale are set outright after the change of parent, so the heights below follow
    // from the holder and the centre alone.
    box->GetTransform()->SetLocalPosition({0, 0, 0});
    box->GetTransform()->SetLocalScale({1, 1, 1});
    box->GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
    // Holder at 1, centre 1 above it, half the box 0.5: 2.5.
    EXPECT_NEAR(HitHeight(0, 0), 2.5f, 1e-3f);
    holder->GetTransform()->SetLocalScale({2, 2, 2});
    // The holder's scale acts on the centre offset and the half height together, 1 + 0.5 = 1.5,
    // but not on the holder's own position.
    EXPECT_NEAR(HitHeight(0, 0), 1.0f + 2.0f * 1.5f, 1e-3f);

    const std::optional<RaycastHit> hit = Physics::RayCast({0, 10, 0}, kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box->GetComponent<BoxCollider>());
    EXPECT_EQ(hit->transform, box->GetTransform());
    EXPECT_EQ(hit->rigidbody, nullptr);
    ExpectVec(hit->normal, {0, 1, 0}, 1e-3f);
    // From y = 10 down to the top at y = 4.
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f);
}

TEST_F(PhysicsScene, ShapesTakeTheirSizesAndScales) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> make;
        Vector3 scale;
        // The height at which a ray down through the origin should meet the shape. Shapes are
        // centred there, so it is half their scaled height.
        float top;
    };
    // Sizes not set here are the defaults. The scaled sphere is 0.5 * 3 = 1.5; the scaled capsule
    // has a height of 2 doubled by its Y scale, so its top is at 4 / 2 = 2.
    const Case cases[] = {
        {"box",
         [](GameObject* go) {
             go->AddComponent<BoxCollider>()->SetSize({1, 3, 1});
         },
         {1, 1, 1},
         1.5f},
        {"sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(2.0f); }, {1, 1, 1}, 2.0f},
        // A sphere uses the largest axis of a non-uniform scale.
        {"scaled sphere", [](GameObject* go) { go->AddComponent<SphereCollider>(); }, {3, 1, 1}, 1.5f},
        {"capsule", [](GameObject* go) { go->AddComponent<CapsuleCollider>()->SetHeight(4.0f); }, {1, 1, 1}, 2.0f},
        {"scaled capsule", [](GameObject* go) { go->AddComponent<CapsuleCollider>(); }, {1, 2, 1}, 2.0f},
        {"lying capsule",
         [](GameObject* go) {
             auto* capsule = go->AddComponent<CapsuleCollider>();
             capsule->SetHeight(6.0f);
             capsule->SetDirection(CapsuleDirection::X);
         },
         {1, 1, 1},
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = Object(c.what, {0, 0, 0});
        go->GetTransform()->SetLocalScale(c.scale);
        // The scale is already set when the collider is added, so the collider has to read it from
        // the transform and cannot wait for a change.
        c.make(go);
        // Rays meet rotated convex shapes to within Bullet's margin.
        EXPECT_NEAR(HitHeight(0, 0), c.top, 0.01f);
        // The cases share the origin, so a shape left behind could answer the next case's ray. The
        // cast after this confirms that it has gone.
        DestroyImmediate(go);
        EXPECT_EQ(HitHeight(0, 0), -100.0f);
    }
    // The lying capsule reaches 3 m along X.
    GameObject* go = Object("long", {0, 0, 0});
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetHeight(6.0f);
    capsule->SetDirection(CapsuleDirection::X);
    // The height includes the round ends: they start at 3 - 0.5 = 2.5, so at x = 2.4 the ray still
    // meets the straight part, at the full radius.
    EXPECT_NEAR(HitHeight(2.4f, 0), 0.5f, 0.01f);
    // Beside the capsule: z = 1 is beyond its radius of 0.5.
    EXPECT_EQ(HitHeight(0, 1.0f), -100.0f);
}

TEST_F(PhysicsScene, MeshColliderRaysReportTheTextureCoordinate) {
    GameObject* ground = Object("Ground", {0, 0, 0});
    auto* mesh = ground->AddComponent<MeshCollider>();
    // A plane 10 x 10 in size, centred on the object, so it spans -5 to 5 in x and z.
    mesh->SetMesh(std::make_shared<physics::TriangleMeshData>(physics::TriangleMeshes::Plane(10, 10, 4, 4)));
    struct Case {
        float x, z;
        Vector2 uv;
    };
    // The coordinate is (x + 5) / 10 and (z + 5) / 10: for (2.5, -2.5) that gives 0.75 and 0.25.
    // The corner points lie 0.01 inside the edge, so the ray surely meets a triangle.
    const Case cases[] = {
        {0, 0, {0.5f, 0.5f}},                // the centre
        {-4.99f, -4.99f, {0.001f, 0.001f}},  // the corner at (0, 0)
        {4.99f, 4.99f, {0.999f, 0.999f}},    // the opposite corner
        {2.5f, -2.5f, {0.75f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        const std::optional<RaycastHit> hit = Physics::RayCast({c.x, 5, c.z}, kDown, 10.0f);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-4f);
        EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
        // Any triangle will do, but a mesh hit has to name one.
        EXPECT_GE(hit->triangleIndex, 0);
        EXPECT_EQ(hit->collider, mesh);
    }
    EXPECT_FALSE(Physics::RayCast({5.5f, 5, 0}, kDown, 10.0f)) << "past the edge";

    // Scaled to 20 x 20 by its transform, and the plane of scene files.
    ground->GetTransform()->SetLocalScale({2, 1, 2});
    std::optional<RaycastHit> hit = Physics::RayCast({5, 5, -5}, kDown, 10.0f);
    ASSERT_TRUE(hit);
    // World (5, -5) is (2.5, -2.5) on the unscaled plane, so the coordinate matches the last case
    // above.
    EXPECT_NEAR(hit->textureCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit->textureCoord.y, 0.25f, 1e-4f);
    mesh->SetMesh(nullptr);
    EXPECT_FALSE(Physics::RayCast({5, 5, -5}, kDown, 10.0f)) << "no mesh, nothing to hit";
    // The same size with fewer subdivisions. The coordinate depends on the place on the plane, not
    // on how finely it is cut, so 0.75 must come back.
    mesh->SetPlane({10, 10}, 2);
    hit = Physics::RayCast({5, 5, -5}, kDown, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->textureCoord.x, 0.75f, 1e-4f);
}

TEST_F(PhysicsScene, LayerMasksFilterRayCastsByTheObjectsLayer) {
    // Unit boxes stacked below the ray with gaps between them. Among those whose layer is in the
    // mask, the highest should be hit.
    const struct {
        const char* name;
        float y;
        int layer;
    } boxes[] = {{"Top", 4, 0}, {"Middle", 2, 8}, {"Bottom", 0, 9}};
    for (auto& b : boxes) {
        GameObject* go = Object(b.name, {0, b.y, 0});
        go->SetLayer(b.layer);
        go->AddComponent<BoxCollider>();
    }
    const struct {
        uint32_t mask;
        const char* hit;
    } cases[] = {{Physics::kAllLayers, "Top"},
                 {1u << 8, "Middle"},
                 {1u << 9, "Bottom"},
                 {(1u << 8) | (1u << 9), "Middle"},
                 {1u << 3, nullptr}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const std::optional<RaycastHit> hit = Physics::RayCast({0, 10, 0}, kDown, 20.0f, c.mask);
        // Stops the test on a mismatch. For the layer with no box on it, both sides must be empty.
        ASSERT_EQ(hit.has_value(), c.hit != nullptr);
        if (hit) {
            EXPECT_EQ(hit->collider->GetGameObject()->GetName(), c.hit);
        }
    }
    // Changing an object's layer moves its collider with it.
    FindObjectOfType<BoxCollider>()->GetGameObject()->SetLayer(3);
    // The same mask hit nothing in the cases above, so a hit now shows that the layer change
    // reached a collider already in the world.
    const std::optional<RaycastHit> hit = Physics::RayCast({0, 10, 0}, kDown, 20.0f, 1u << 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject()->GetName(), "Top");
    // Short rays stop short; triggers can be skipped.
    EXPECT_FALSE(Physics::RayCast({0, 10, 0}, kDown, 5.0f));
    // The top box turns into a trigger. With the last argument false, the ray passes through it to
    // the next solid box.
    FindObjectOfType<BoxCollider>()->SetTrigger(true);
    EXPECT_EQ(
        Physics::RayCast({0, 10, 0}, kDown, 20.0f, Physics::kAllLayers, false)->collider->GetGameObject()->GetName(),
        "Middle");
}

TEST_F(PhysicsScene, LayerCollisionDecidesWhichContactsHappen) {
    Physics::SetLayerCollision(8, 9, false);
    // Set as (8, 9) and read as (9, 8): the order of the layers does not matter.
    EXPECT_FALSE(Physics::GetLayerCollision(9, 8));
    GameObject* ground = Object("Ground", {0, -0.5f, 0});
    ground->SetLayer(9);
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    Probe(ground);
    GameObject* ghost = Object("Ghost", {-2, 1, 0});
    ghost->SetLayer(8);
    ghost->AddComponent<BoxCollider>();
    ghost->AddComponent<Rigidbody>();
    Probe(ghost);
    GameObject* crate = Object("Crate", {2, 1, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    Probe(crate);
    Step(60);
    // The ghost and the ground both carry probes, so the absence of a Ghost line shows that no
    // contact was reported for that pair.
    EXPECT_THAT(Texts(), ElementsAre("Crate: CollisionEnter Ground", "Ground: CollisionEnter Crate"));
    EXPECT_LT(ghost->GetTransform()->GetPosition().y, -2.0f) << "fell through";
    EXPECT_NEAR(crate->GetTransform()->GetPosition().y, 0.5f, 0.05f);

    // Moving the resting crate onto layer 8 ends its contact, and it falls.
    entries.clear();
    // The crate itself does not move. The change of layer alone must make the world drop a contact
    // that already exists.
    crate->SetLayer(8);
    Step();
    EXPECT_THAT(Texts(), ElementsAre("Crate: CollisionExit Ground", "Ground: CollisionExit Crate"));
    // The ended contact must also stop holding the crate up, not just be reported as ended.
    Step(30);
    EXPECT_LT(crate->GetTransform()->GetPosition().y, 0.0f);
}

// Colliders on children of a body move with it as one compound; the ones
// with no body above are static.
TEST_F(PhysicsScene, ChildCollidersOfABodyAreItsPieces) {
    GameObject* cart = Object("Cart", {0, 0, 0});
    GameObject* nose = Object("Nose", {0, 0, 2}, cart->GetTransform());
    nose->AddComponent<BoxCollider>();
    cart->AddComponent<BoxCollider>();
    // The body comes after its colliders were taken in as static ones.
    EXPECT_NEAR(HitHeight(0, 2), 0.5f, 1e-3f);
    Rigidbody* body = Body(cart, {0, 0, 0});
    Step();
    // Nose has no body of its own; the one on its parent takes it over.
    EXPECT_EQ(nose->GetComponent<BoxCollider>()->GetAttachedRigidbody(), body);
    EXPECT_EQ(cart->GetComponent<BoxCollider>()->GetAttachedRigidbody(), body);
    body->SetVelocity({5, 0, 0});
    Step(10);  // 1 m
    EXPECT_NEAR(cart->GetTransform()->GetPosition().x, 1.0f, 1e-3f);
    // The nose moved 1 m, more than its half width of 0.5, so a ray at its old place misses.
    EXPECT_EQ(HitHeight(0, 2), -100.0f);
    EXPECT_NEAR(HitHeight(1, 2), 0.5f, 1e-3f);
    const std::optional<RaycastHit> hit = Physics::RayCast({1, 10, 2}, kDown, 20.0f);
    ASSERT_TRUE(hit);
    // The collider names the piece that was hit, while the transform and body below name the cart
    // that carries it.
    EXPECT_EQ(hit->collider->GetGameObject(), nose);
    EXPECT_EQ(hit->transform, cart->GetTransform()) << "a hit names the body's transform";
    EXPECT_EQ(hit->rigidbody, body);

    // Without the body the pieces stay where they are, static.
    body->SetEnabled(false);
    // The switch back to static colliders is taken in by this step, before the attached body is
    // read.
    Step();
    EXPECT_EQ(nose->GetComponent<BoxCollider>()->GetAttachedRigidbody(), nullptr);
    EXPECT_NEAR(HitHeight(1, 2), 0.5f, 1e-3f);
    // This count includes static ones: the two boxes, no longer pieces of one body, are counted
    // separately.
    EXPECT_EQ(physics.World3D().BodyCount(), 2u);
}

TEST_F(PhysicsScene, MovingStaticsAndKinematicBodiesThroughTheirTransforms) {
    GameObject* ball = Object("Ball", {0, 0, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetKinematic(true);
    Probe(ball);
    GameObject* gate = Object("Gate", {5, 0, 0});
    gate->AddComponent<BoxCollider>()->SetTrigger(true);
    Probe(gate);
    // The ball and the gate are 5 m apart, so these steps show that nothing is reported before
    // either is moved.
    Step(3);
    EXPECT_THAT(Texts(), IsEmpty());
    gate->GetTransform()->SetPosition({0.5f, 0, 0});
    // The gate now covers x from 0 to 1 and so overlaps the ball at the origin, although neither
    // has a velocity.
    Step();
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball"));
    // The kinematic ball moved by its transform leaves it.
    ball->GetTransform()->SetPosition({-5, 0, 0});
    // At x = -5 the ball is far from the gate, so one step is enough to end the overlap.
    Step();
    EXPECT_THAT(Texts(), ElementsAre("Ball: TriggerEnter Gate", "Gate: TriggerEnter Ball", "Ball: TriggerExit Gate",
                                     "Gate: TriggerExit Ball"));
    // MovePosition puts it there for the next step, and the transform follows.
    ball->GetComponent<Rigidbody>()->MovePosition({-3, 0, 0});
    Step();
    ExpectVec(ball->GetTransform()->GetPosition(), {-3, 0, 0}, 1e-3f);
    // At x = -3 the ball is still clear of the gate, so the move adds no line to the four above.
    EXPECT_EQ(Texts().size(), 4u);
}

// A volume that grows keeps what it already touches: only the new pieces
// begin, and shrinking ends only what it leaves.
TEST_F(PhysicsScene, RescalingATriggerKeepsItsTouches) {
    GameObject* cart = Object("Cart", {0, 0, 0});
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* roller = Object("Roller", {0, 0, 0}, cart->GetTransform());
    // The trigger sits on a child of the kinematic cart, so rescaling it changes a piece of a
    // body, not a static collider.
    roller->AddComponent<BoxCollider>()->SetTrigger(true);
    Probe(roller);
    // The points get no probe, so only the roller's side shows up in the lists. Near lies inside
    // its half width of 0.5, and Far, at 1.5, outside.
    for (const float x : {0.0f, 1.5f}) {
        GameObject* point = Object(x == 0.0f ? "Near" : "Far", {x, 0, 0});
        point->AddComponent<SphereCollider>()->SetRadius(0.1f);
        point->GetComponent<SphereCollider>()->SetTrigger(true);
    }
    Step(2);
    EXPECT_THAT(Texts(), ElementsAre("Roller: TriggerEnter Near"));
    // The half width grows to 0.5 * 4 = 2 and takes in Far. A second enter for Near would mean
    // that the touch was lost when the shape changed.
    roller->GetTransform()->SetLocalScale({4, 1, 1});
    Step(2);
    EXPECT_THAT(Texts(), ElementsAre("Roller: TriggerEnter Near", "Roller: TriggerEnter Far"));
    // Scaled to nothing it is a speck at the centre: still on Near.
    roller->GetTransform()->SetLocalScale({0, 0, 0});
    Step(2);
    EXPECT_THAT(Texts(),
                ElementsAre("Roller: TriggerEnter Near", "Roller: TriggerEnter Far", "Roller: TriggerExit Far"));
    roller->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
    roller->GetTransform()->SetLocalScale({1, 1, 1});
    // The box now spans x from 1 to 2: it covers Far and has left Near, which ends at 0.1.
    roller->GetComponent<BoxCollider>()->SetCenter({1.5f, 0, 0});
    Step(2);
    // When one change both ends and begins touches, the exit is reported before the enter.
    EXPECT_THAT(Texts(), ElementsAre("Roller: TriggerEnter Near", "Roller: TriggerEnter Far", "Roller: TriggerExit Far",
                                     "Roller: TriggerExit Near", "Roller: TriggerEnter Far"));
}

TEST_F(PhysicsScene, BodySettingsAndVelocity) {
    GameObject* ball = Object("Ball", {0, 10, 0});
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    // Kept until the body is in the world.
    body->SetVelocity({1, 0, 0});
    // The getter must answer with the stored value while the body is still outside the world.
    EXPECT_EQ(body->GetVelocity(), Vector3(1, 0, 0));
    EXPECT_FALSE(body->IsInWorld());
    Step();
    EXPECT_TRUE(body->IsInWorld());
    EXPECT_NEAR(body->GetVelocity().x, 1.0f, 1e-5f);
    EXPECT_LT(body->GetVelocity().y, 0.0f) << "falling";
    EXPECT_LT(ball->GetTransform()->GetPosition().y, 10.0f);

    {
        // The capture lives only in this block, around the one call that is expected to log an
        // error.
        LogCapture log;
        body->SetMass(0.0f);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "mass of Ball must be positive"));
    }
    // The refused value leaves the earlier mass in place.
    EXPECT_EQ(body->GetMass(), 1.0f);
    // Turning kinematic keeps the velocity; a kinematic body ignores gravity.
    body->SetKinematic(true);
    Step();
    EXPECT_TRUE(body->IsInWorld());
    // The velocity still has the downward part from the fall. It is kept as the reference: if
    // gravity still acted, Y would change over the next five steps.
    const Vector3 v = body->GetVelocity();
    const float y = ball->GetTransform()->GetPosition().y;
    Step(5);
    ExpectVec(body->GetVelocity(), v, 1e-5f);
    // Five steps of 0.02 s at the kept velocity. This shows that the body really moves by it and
    // does not just report it.
    EXPECT_NEAR(ball->GetTransform()->GetPosition().y, y + 5 * 0.02f * v.y, 1e-3f);

    // A frozen, drag-free body spun about Y keeps its spin; drag slows it.
    body->SetKinematic(false);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 0});
    // Freezes X and Z and leaves Y free.
    body->SetFreezeRotation(true, false, true);
    body->SetAngularVelocity({3, 2, 3});
    Step();
    // The spin of 3 given to each frozen axis is dropped, while the 2 about Y stays.
    ExpectVec(body->GetAngularVelocity(), {0, 2, 0}, 0.05f);
    body->SetDrag(1.0f);
    body->SetVelocity({10, 0, 0});
    Step(50);  // one second: v / (1 + 0.02)^50
    // Each step divides the speed by 1 + 1 * 0.02. Over fifty steps that is a factor of about
    // 2.69, leaving about 3.72 m/s.
    EXPECT_NEAR(body->GetVelocity().x, 10.0f / std::pow(1.02f, 50.0f), 0.05f);
}

TEST(PhysicsModule, GoingBeforeItsEngineLeavesTheComponentsAlone) {
    // The engine is declared first and the module is held by a pointer, so the module can go while
    // the engine and its objects live on.
    Engine engine;
    auto physics = std::make_unique<PhysicsModule>(engine);
    GameObject* go = CreateGameObject("Ball");
    go->AddComponent<SphereCollider>();
    go->AddComponent<Rigidbody>();
    // One frame takes the collider into the world. Without it, there would be nothing for the
    // module to release.
    engine.Frame(0.02f);
    EXPECT_TRUE(go->GetComponent<SphereCollider>()->IsInWorld());
    // Going away has to take the collider out of the world, drop the watch on the transform and
    // clear the current module, as checked below.
    physics.reset();
    EXPECT_EQ(PhysicsModule::CurrentOrNull(), nullptr);
    EXPECT_FALSE(go->GetComponent<SphereCollider>()->IsInWorld());
    EXPECT_FALSE(go->GetTransform()->IsWatched());
    // A frame and then a destroy with no module present: neither the engine nor the components may
    // still reach for it.
    engine.Frame(0.02f);
    DestroyImmediate(go);
}

}  // namespace
