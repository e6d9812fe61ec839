/*
 * Checks what a ray cast against a 3D physics world returns: the nearest hit's point, distance,
 * normal, texture coordinate, triangle index and the ids and user values of the body and collider.
 * Each test fills a fresh world through the shared fixture, fires rays with known geometry and
 * compares against values worked out by hand. Most rays go straight down, so the expected distance
 * is simply origin height minus surface height. The later tests cover filtering by layer and
 * trigger flag, and whether rays see bodies added, moved or simulated beforehand.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld3D.h"

namespace engine::physics {
namespace {

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};

// A 10 x 10 plane in XZ at height 0 made of two triangles; u runs with x
// and v with z, both 0..1 over the plane.
std::shared_ptr<const TriangleMeshData> PlaneMesh() {
    auto mesh = std::make_shared<TriangleMeshData>();
    mesh->positions = {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, {-5.0f, 0.0f, 5.0f}};
    // Over the plane u = (x + 5) / 10 and v = (z + 5) / 10 in the body's local space; the expected
    // coordinates below follow from this.
    mesh->textureCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // The order 0, 2, 1 makes the cross product of the edges point to +y, and 0, 3, 2 does the
    // same. Swapping two indices would turn that triangle's normal downwards, against the upward
    // normal the tests expect. The shared edge is the diagonal x = z.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

class World3DRays : public ::testing::Test {
protected:
    // The user argument goes on the body only; a collider's own user value comes from the
    // definition passed in, so tests can tell the two apart.
    BodyId StaticBody(glm::vec3 position, const ColliderDef3D& collider, std::uint64_t user = 0,
                      glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        BodyDef3D def;
        def.position = position;
        def.rotation = rotation;
        def.user = user;
        const BodyId body = world.CreateBody(def);
        // A fatal ASSERT cannot be used here because the function returns a value, so a failed add
        // is recorded and the test runs on.
        EXPECT_TRUE(world.AddCollider(body, collider).IsValid());
        return body;
    }

    // GoogleTest builds a new fixture object for each test, so no bodies carry over from one test
    // or parameter case to the next.
    PhysicsWorld3D world;
};

struct UvCase {
    // Serves as both the printed value and the test name suffix, so it must be unique in the suite
    // and hold only letters, digits or underscores.
    const char* name;
    glm::vec3 bodyPosition;
    float bodyYawDegrees;
    glm::vec2 rayXZ;
    glm::vec2 expectedUv;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// UvCase.
void PrintTo(const UvCase& c, std::ostream* os) { *os << c.name; }

class PlaneTextureCoordinates : public World3DRays, public ::testing::WithParamInterface<UvCase> {};

TEST_P(PlaneTextureCoordinates, DownwardRayReportsInterpolatedCoordinate) {
    const UvCase& c = GetParam();
    ColliderDef3D plane = ColliderDef3D::Mesh(PlaneMesh());
    plane.user = 77;
    const BodyId ground = StaticBody(c.bodyPosition, plane, 7,
                                     glm::angleAxis(glm::radians(c.bodyYawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));

    // Starting 5 above the body keeps the expected distance at 5 in each case. For MovedBody the
    // ray starts at y = 7 and meets the plane at y = 2; its local x is 102.5 - 100 = 2.5, giving u
    // = 0.75.
    const glm::vec3 origin(c.rayXZ.x, c.bodyPosition.y + 5.0f, c.rayXZ.y);
    const auto hit = world.RayCast(origin, kDown, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->textureCoord.x, c.expectedUv.x, 1e-4f);
    EXPECT_NEAR(hit->textureCoord.y, c.expectedUv.y, 1e-4f);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit->point.x, origin.x, 1e-4f);
    EXPECT_NEAR(hit->point.y, c.bodyPosition.y, 1e-4f);
    EXPECT_NEAR(hit->point.z, origin.z, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit->body, ground);
    EXPECT_EQ(hit->bodyUser, 7u);
    EXPECT_EQ(hit->colliderUser, 77u);
    // Only the sign is checked, since the Centre ray lands on the diagonal shared by both
    // triangles and either index would be right.
    EXPECT_GE(hit->triangleIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaneTextureCoordinates,
                         ::testing::Values(UvCase{"Centre", {0, 0, 0}, 0.0f, {0.0f, 0.0f}, {0.5f, 0.5f}},
                                           UvCase{"NearCornerU1V0", {0, 0, 0}, 0.0f, {4.5f, -4.5f}, {0.95f, 0.05f}},
                                           UvCase{"NearCornerU0V1", {0, 0, 0}, 0.0f, {-4.9f, 4.9f}, {0.01f, 0.99f}},
                                           UvCase{"FirstTriangle", {0, 0, 0}, 0.0f, {3.0f, -1.0f}, {0.8f, 0.4f}},
                                           UvCase{"SecondTriangle", {0, 0, 0}, 0.0f, {-4.0f, 3.0f}, {0.1f, 0.8f}},
                                           UvCase{"MovedBody", {100, 2, -50}, 0.0f, {102.5f, -50.0f}, {0.75f, 0.5f}},
                                           // Yaw +90 maps local +x to world -z, so world (0, -2.5) is local (2.5, 0).
                                           UvCase{"TurnedBody", {0, 0, 0}, 90.0f, {0.0f, -2.5f}, {0.75f, 0.5f}}),
                         [](const ::testing::TestParamInfo<UvCase>& p) { return std::string(p.param.name); });

TEST_F(World3DRays, MaxDistanceIsRespected) {
    StaticBody(glm::vec3(0.0f), ColliderDef3D::Mesh(PlaneMesh()));
    const glm::vec3 origin(1.0f, 5.0f, 1.0f);
    EXPECT_FALSE(world.RayCast(origin, kDown, 4.99f).has_value());
    const auto hit = world.RayCast(origin, kDown, 5.01f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    // The direction need not be of unit length; distances stay in metres.
    const auto scaled = world.RayCast(origin, kDown * 3.0f, 5.01f);
    ASSERT_TRUE(scaled.has_value());
    // A distance counted in multiples of the direction vector would come out near 1.67 here.
    EXPECT_NEAR(scaled->distance, 5.0f, 1e-4f);
}

TEST_F(World3DRays, DegenerateRaysMiss) {
    StaticBody(glm::vec3(0.0f), ColliderDef3D::Mesh(PlaneMesh()));
    // This origin is right above the plane, so each miss below is due to the direction or the
    // maximum distance and not to the aim.
    const glm::vec3 origin(0.0f, 5.0f, 0.0f);
    EXPECT_FALSE(world.RayCast(origin, glm::vec3(0.0f), 10.0f).has_value());
    EXPECT_FALSE(world.RayCast(origin, kDown, 0.0f).has_value());
    EXPECT_FALSE(world.RayCast(origin, kDown, -1.0f).has_value());
    EXPECT_FALSE(world.RayCast(origin, kDown, std::numeric_limits<float>::infinity()).has_value());
}

TEST_F(World3DRays, PrimitiveHitsHaveZeroTextureCoordinateAndFaceNormal) {
    StaticBody(glm::vec3(0.0f, 0.0f, 10.0f), ColliderDef3D::Box(glm::vec3(1.0f)), 1);
    const auto hit = world.RayCast(glm::vec3(0.2f, 0.3f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 100.0f);
    ASSERT_TRUE(hit.has_value());
    // The box reaches 1 to each side of z = 10, so its near face is at z = 9. The ray is off
    // centre in x and y, yet the normal must still be that of the face.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit->textureCoord, glm::vec2(0.0f));
    EXPECT_EQ(hit->triangleIndex, -1);
}

TEST_F(World3DRays, LayerMaskAndTriggerFlagChooseWhatIsHit) {
    // Three boxes in a column: a trigger on layer 1 (top), a solid on layer 2,
    // a solid on layer 3 (bottom).
    ColliderDef3D trigger = ColliderDef3D::Box(glm::vec3(1.0f, 0.1f, 1.0f));
    trigger.isTrigger = true;
    trigger.layer = 1;
    trigger.user = 1;
    StaticBody(glm::vec3(0.0f, 6.0f, 0.0f), trigger);
    ColliderDef3D middle = ColliderDef3D::Box(glm::vec3(1.0f, 0.1f, 1.0f));
    middle.layer = 2;
    middle.user = 2;
    StaticBody(glm::vec3(0.0f, 4.0f, 0.0f), middle);
    // Copies the middle box, so layer and user must both be overwritten or the two solids could
    // not be told apart.
    ColliderDef3D bottom = middle;
    bottom.layer = 3;
    bottom.user = 3;
    StaticBody(glm::vec3(0.0f, 2.0f, 0.0f), bottom);

    struct Case {
        std::uint32_t mask;
        bool hitTriggers;
        std::uint64_t expected;  // 0: no hit
    };
    // Bit n of the mask admits layer n, and the highest admitted box wins. With all layers the
    // trigger is hit first; without triggers the ray passes through it to box 2. Layer 0 holds no
    // collider, so its mask misses.
    const Case cases[] = {
        {kAllLayers, true, 1}, {kAllLayers, false, 2},           {1u << 1, true, 1}, {1u << 1, false, 0},
        {1u << 3, true, 3},    {(1u << 2) | (1u << 3), true, 2}, {1u << 0, true, 0}, {0u, true, 0},
    };
    for (const Case& c : cases) {
        const auto hit = world.RayCast(glm::vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, c.mask, c.hitTriggers);
        if (c.expected == 0) {
            EXPECT_FALSE(hit.has_value()) << "mask " << c.mask;
        } else {
            ASSERT_TRUE(hit.has_value()) << "mask " << c.mask;
            EXPECT_EQ(hit->colliderUser, c.expected) << "mask " << c.mask;
        }
    }
}

TEST_F(World3DRays, MaskIsCheckedPerColliderOfADynamicBody) {
    world.SetGravity(glm::vec3(0.0f));
    BodyDef3D def;
    def.type = BodyType::Dynamic;
    def.position = glm::vec3(0.0f, 3.0f, 0.0f);
    const BodyId body = world.CreateBody(def);
    ColliderDef3D upper = ColliderDef3D::Box(glm::vec3(0.5f, 0.1f, 0.5f));
    upper.localPosition = glm::vec3(0.0f, 1.0f, 0.0f);
    upper.layer = 4;
    upper.user = 4;
    ColliderDef3D lower = upper;
    lower.localPosition = glm::vec3(0.0f, -1.0f, 0.0f);
    lower.layer = 5;
    lower.user = 5;
    ASSERT_TRUE(world.AddCollider(body, upper).IsValid());
    ASSERT_TRUE(world.AddCollider(body, lower).IsValid());

    // No step has run since the body was created, so this also requires new dynamic colliders to
    // be visible to rays at once.
    const auto any = world.RayCast(glm::vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f);
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->colliderUser, 4u);
    EXPECT_EQ(any->body, body);
    const auto onlyLower = world.RayCast(glm::vec3(0.0f, 10.0f, 0.0f), kDown, 20.0f, 1u << 5);
    ASSERT_TRUE(onlyLower.has_value());
    EXPECT_EQ(onlyLower->colliderUser, 5u);
    // The body is at y = 3, the collider 1 below it and 0.1 in half height, so its top is at 2.1.
    // The masked-out upper collider must not block the ray.
    EXPECT_NEAR(onlyLower->point.y, 2.1f, 1e-3f);
}

TEST_F(World3DRays, SeesStaticsAddedAndMovedSinceTheLastStep) {
    const BodyId box = StaticBody(glm::vec3(0.0f), ColliderDef3D::Box(glm::vec3(0.5f)), 1);
    auto hit = world.RayCast(glm::vec3(0.0f, 5.0f, 0.0f), kDown, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);

    world.SetPosition(box, glm::vec3(3.0f, 1.0f, 0.0f));
    // The old place must be empty straight after the move, with no step in between.
    EXPECT_FALSE(world.RayCast(glm::vec3(0.0f, 5.0f, 0.0f), kDown, 10.0f).has_value());
    hit = world.RayCast(glm::vec3(3.0f, 5.0f, 0.0f), kDown, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f);
}

TEST_F(World3DRays, FollowsDynamicBodiesAfterAStep) {
    world.SetGravity(glm::vec3(0.0f));
    BodyDef3D def;
    def.type = BodyType::Dynamic;
    def.linearVelocity = glm::vec3(50.0f, 0.0f, 0.0f);
    const BodyId body = world.CreateBody(def);
    ColliderDef3D box = ColliderDef3D::Box(glm::vec3(0.2f));
    ASSERT_TRUE(world.AddCollider(body, box).IsValid());
    ColliderDef3D sensor = ColliderDef3D::Sphere(0.2f);
    sensor.isTrigger = true;
    sensor.localPosition = glm::vec3(0.0f, 0.0f, 2.0f);
    ASSERT_TRUE(world.AddCollider(body, sensor).IsValid());
    for (int i = 0; i < 10; ++i) {
        world.Step(0.02f);
    }
    // Ten steps of 0.02 at speed 50 move the body 0.2 * 50 = 10 along x.
    const float x = world.GetPosition(body).x;
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    EXPECT_TRUE(world.RayCast(glm::vec3(x, 5.0f, 0.0f), kDown, 10.0f).has_value());
    // The box reaches only 0.2 in z, so at z = 2 just the trigger sphere can be hit. This relies
    // on rays including triggers by default.
    EXPECT_TRUE(world.RayCast(glm::vec3(x, 5.0f, 2.0f), kDown, 10.0f).has_value());
    EXPECT_FALSE(world.RayCast(glm::vec3(0.0f, 5.0f, 0.0f), kDown, 10.0f).has_value());
}

}  // namespace
}  // namespace engine::physics
