/*
 * Times the 3D and 2D physics worlds directly, without engine or scene, on fields of small static
 * trigger shapes. The 3D cases share one grid of 10,000 points, built before the timed loop. The
 * stepping cases move a body over the points, turn it round at the ends of the field, and pass the
 * summed report and allocation counts to one helper once the loop has ended. The remaining cases
 * time filling a world, emptying it and casting a ray, and use only the clock.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "support/CountingAllocator.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PhysicsWorld3D.h"

namespace {

using namespace engine::physics;

// Seconds per step: at the movers' speed of 5 units a second a body advances 0.1 a step, so one
// crossing of the 50-unit field takes about 500 steps.
constexpr float kDt = 0.02f;
constexpr int kGrid = 100;        // 100 x 100 = 10,000 points
constexpr float kSpacing = 0.5f;  // metres between neighbouring points
// Layers are given as indices, while a ray's mask is made of bits, hence the shift by kGroundLayer
// in the ray benchmark.
constexpr int kPointLayer = 8;
constexpr int kGroundLayer = 9;
constexpr int kRollerLayer = 10;

// A level's grass points: small static trigger spheres on a grid.
std::vector<StaticColliderDef3D> GrassPoints() {
    std::vector<StaticColliderDef3D> points;
    points.reserve(kGrid * kGrid);
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            StaticColliderDef3D p;
            p.position = glm::vec3(static_cast<float>(i) * kSpacing, 0.0f, static_cast<float>(j) * kSpacing);
            p.collider = ColliderDef3D::Sphere(0.15f);
            p.collider.isTrigger = true;
            p.collider.layer = kPointLayer;
            // Row-major index, different for every point: i = 2, j = 3 gives 203, and the last
            // point gets 9999.
            p.collider.user = static_cast<std::uint64_t>(i * kGrid + j);
            points.push_back(p);
        }
    }
    return points;
}

// Our own allocations per step (Bullet's and Box2D's malloc calls are not
// seen by the counter).
void ReportCounters(benchmark::State& state, std::int64_t reports, std::uint64_t allocations) {
    // Call this after the timed loop, when the iteration count is final. The sums are divided
    // here, so the counters are plain averages: 2,000 reports over 500 steps show as 4.
    const auto steps = static_cast<double>(state.iterations());
    state.counters["reports/step"] = benchmark::Counter(static_cast<double>(reports) / steps);
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / steps);
}

// Drives `body` back and forth along x over the whole grid.
void Patrol(PhysicsWorld3D& world, BodyId body) {
    const float x = world.GetPosition(body).x;
    const glm::vec3 v = world.GetLinearVelocity(body);
    // The velocity's sign is tested along with the position, so a body still outside after turning
    // is left alone. At x = 50.1 with v.x = 5 it turns to -5; at 50.05 on the next step it keeps
    // -5, where a test of position alone would send it outward again.
    if ((x > kGrid * kSpacing && v.x > 0.0f) || (x < 0.0f && v.x < 0.0f)) {
        world.SetLinearVelocity(body, glm::vec3(-v.x, v.y, v.z));
    }
}

// The simplest stepping case: nothing but the points and one roller, which is kinematic and so
// keeps its velocity until Patrol reverses it.
void BM_TriggerStep10k(benchmark::State& state) {
    PhysicsWorld3D world;
    const auto points = GrassPoints();
    (void)world.AddStaticBatch(points);
    // The roller: a kinematic trigger volume sweeping the middle of the grid.
    BodyDef3D def;
    def.type = BodyType::Kinematic;
    def.position = glm::vec3(0.0f, 0.0f, kGrid * kSpacing * 0.5f);
    def.linearVelocity = glm::vec3(5.0f, 0.0f, 0.0f);
    const BodyId roller = world.CreateBody(def);
    ColliderDef3D volume = ColliderDef3D::Box(glm::vec3(0.6f, 0.3f, 1.0f));
    volume.isTrigger = true;
    (void)world.AddCollider(roller, volume);
    // These steps run before the allocation count is read, which keeps the cost of the first steps
    // over a freshly filled world out of the figures.
    for (int i = 0; i < 10; ++i) {
        world.Step(kDt);
    }
    std::int64_t reports = 0;
    const std::uint64_t allocationsBefore = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        Patrol(world, roller);
        reports += static_cast<std::int64_t>(world.Step(kDt).size());
    }
    ReportCounters(state, reports, verdant::test::alloc::ProcessCount() - allocationsBefore);
}
BENCHMARK(BM_TriggerStep10k)->Unit(benchmark::kMicrosecond);

// The same level with the game's shape of vehicle: a dynamic body sliding on a
// static ground box, carrying the roller as a trigger child.
void BM_TriggerStep10kVehicle(benchmark::State& state) {
    PhysicsWorld3D world;
    // Only the roller meets the points.
    world.SetLayerCollision(kPointLayer, kGroundLayer, false);
    // The vehicle's own box is given no layer below, so this pair is the one that keeps it from
    // meeting the points.
    world.SetLayerCollision(kPointLayer, 0, false);
    const auto points = GrassPoints();
    (void)world.AddStaticBatch(points);
    BodyDef3D groundDef;
    groundDef.position = glm::vec3(kGrid * kSpacing * 0.5f, -0.6f, kGrid * kSpacing * 0.5f);
    const BodyId ground = world.CreateBody(groundDef);
    ColliderDef3D groundBox = ColliderDef3D::Box(glm::vec3(kGrid * kSpacing, 0.5f, kGrid * kSpacing));
    groundBox.layer = kGroundLayer;
    // Friction is zero here and on the vehicle's box because Patrol only flips the sign of v.x:
    // speed lost to sliding would never be restored.
    groundBox.friction = 0.0f;
    (void)world.AddCollider(ground, groundBox);

    BodyDef3D def;
    def.type = BodyType::Dynamic;
    def.position = glm::vec3(0.0f, 0.4f, kGrid * kSpacing * 0.5f);
    // With rotation locked the vehicle stays upright and the roller keeps its place on the +x
    // side, leading on the way out and trailing on the way back.
    def.freezeRotation = {true, true, true};
    def.linearVelocity = glm::vec3(5.0f, 0.0f, 0.0f);
    const BodyId vehicle = world.CreateBody(def);
    ColliderDef3D body = ColliderDef3D::Box(glm::vec3(0.5f));
    body.friction = 0.0f;
    body.localPosition = glm::vec3(0.0f, 0.4f, 0.0f);
    (void)world.AddCollider(vehicle, body);
    ColliderDef3D roller = ColliderDef3D::Capsule(0.3f, 2.0f);
    roller.isTrigger = true;
    roller.layer = kRollerLayer;
    roller.localPosition = glm::vec3(0.8f, 0.0f, 0.0f);
    // A quarter turn about x carries the y axis onto z, laying the capsule across the direction of
    // travel.
    roller.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    (void)world.AddCollider(vehicle, roller);
    for (int i = 0; i < 10; ++i) {
        world.Step(kDt);
    }
    std::int64_t reports = 0;
    const std::uint64_t allocationsBefore = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        Patrol(world, vehicle);
        reports += static_cast<std::int64_t>(world.Step(kDt).size());
    }
    ReportCounters(state, reports, verdant::test::alloc::ProcessCount() - allocationsBefore);
}
BENCHMARK(BM_TriggerStep10kVehicle)->Unit(benchmark::kMicrosecond);

// Each iteration needs an empty world, or the points would pile up from one to the next. Building
// and destroying that world happens with the timer paused, so only the batch call is measured.
void BM_AddStatic10k(benchmark::State& state) {
    const auto points = GrassPoints();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<PhysicsWorld3D>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(world->AddStaticBatch(points));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddStatic10k)->Unit(benchmark::kMillisecond);

// Points created one body at a time, as a scene creates them object by
// object; the first query enters them all.
void BM_AddStatic10kOneByOne(benchmark::State& state) {
    const auto points = GrassPoints();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<PhysicsWorld3D>();
        state.ResumeTiming();
        for (const StaticColliderDef3D& p : points) {
            BodyDef3D def;
            def.position = p.position;
            (void)world->AddCollider(world->CreateBody(def), p.collider);
        }
        // The query has to stay inside the timed part: it triggers the deferred entry of the
        // points, which would otherwise go unmeasured.
        benchmark::DoNotOptimize(world->RayCast(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddStatic10kOneByOne)->Unit(benchmark::kMillisecond);

// Tearing a level down.
void BM_DestroyStatic10k(benchmark::State& state) {
    const auto points = GrassPoints();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<PhysicsWorld3D>();
        // Filling the world is untimed, and must be repeated because the timed loop below removes
        // every body.
        const auto ids = world->AddStaticBatch(points);
        state.ResumeTiming();
        for (const StaticColliderIds& id : ids) {
            world->DestroyBody(id.body);
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DestroyStatic10k)->Unit(benchmark::kMillisecond);

// The drawing actor's ray: straight down onto the ground mesh through a level
// of points, masked to the ground layer.
void BM_RayCastDownOnMesh(benchmark::State& state) {
    PhysicsWorld3D world;
    const auto points = GrassPoints();
    (void)world.AddStaticBatch(points);
    auto mesh = std::make_shared<TriangleMeshData>();
    const float size = kGrid * kSpacing;
    mesh->positions = {{0.0f, 0.0f, 0.0f}, {size, 0.0f, 0.0f}, {size, 0.0f, size}, {0.0f, 0.0f, size}};
    mesh->textureCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // Both triangles are wound so that their normals point up, towards the incoming ray. They
    // share the diagonal from corner 0 to corner 2, so at z = 25 rays with x below 25 meet the
    // second triangle and those above it the first.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    ColliderDef3D ground = ColliderDef3D::Mesh(mesh);
    ground.layer = kGroundLayer;
    (void)world.AddCollider(world.CreateBody(BodyDef3D{}), ground);
    float x = 0.0f;
    for (auto _ : state) {
        // A stride of 0.37 does not divide the 0.5 spacing, so successive rays pass the points at
        // varying offsets instead of repeating one alignment.
        x = x > size ? 0.0f : x + 0.37f;
        benchmark::DoNotOptimize(
            world.RayCast(glm::vec3(x, 2.0f, size * 0.5f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f, 1u << kGroundLayer));
    }
}
BENCHMARK(BM_RayCastDownOnMesh)->Unit(benchmark::kMicrosecond);

// A smaller field than in 3D: 100 columns by 10 rows, 1,000 sensors, with the mover travelling
// along the row at y = 2.5.
void BM_SensorStep2D(benchmark::State& state) {
    PhysicsWorld2D world;
    // Without gravity the dynamic mover stays on its row, with no ground needed to hold it up.
    world.SetGravity(glm::vec2(0.0f));
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < 10; ++j) {
            BodyDef2D def;
            def.position = glm::vec2(static_cast<float>(i) * kSpacing, static_cast<float>(j) * kSpacing);
            ColliderDef2D point = ColliderDef2D::Circle(0.15f);
            point.isTrigger = true;
            (void)world.AddCollider(world.CreateBody(def), point);
        }
    }
    BodyDef2D moverDef;
    moverDef.type = BodyType::Dynamic;
    moverDef.position = glm::vec2(0.0f, 2.5f);
    moverDef.linearVelocity = glm::vec2(5.0f, 0.0f);
    const BodyId mover = world.CreateBody(moverDef);
    (void)world.AddCollider(mover, ColliderDef2D::Box(glm::vec2(0.6f, 1.0f)));
    std::int64_t reports = 0;
    const std::uint64_t allocationsBefore = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        const glm::vec2 p = world.GetPosition(mover);
        const glm::vec2 v = world.GetLinearVelocity(mover);
        if ((p.x > kGrid * kSpacing && v.x > 0.0f) || (p.x < 0.0f && v.x < 0.0f)) {
            // Negating the whole vector amounts to flipping x, as the mover starts with no y
            // velocity and the sensors do not push it.
            world.SetLinearVelocity(mover, -v);
        }
        reports += static_cast<std::int64_t>(world.Step(kDt).size());
    }
    ReportCounters(state, reports, verdant::test::alloc::ProcessCount() - allocationsBefore);
}
BENCHMARK(BM_SensorStep2D)->Unit(benchmark::kMicrosecond);

}  // namespace
