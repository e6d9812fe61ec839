// The physics world under the scene: a level of 10,000 trigger point
// objects (the grass points) and the roller moving over them, as the game
// builds and runs them through components.

#include <benchmark/benchmark.h>

#include <memory>

#include "support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr int kSceneGrid = 100;        // 100 x 100 = 10,000 points
constexpr float kSceneSpacing = 0.5f;  // metres between neighbouring points
constexpr float kStep = 0.02f;
constexpr float kSpeed = 5.0f;

// Moves its kinematic body back and forth along X over the grid, one
// MovePosition per fixed step.
class BenchPatrol : public Component {
    VERDANT_OBJECT(BenchPatrol, Component)

    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        Vector3 p = body->GetPosition();
        if ((p.x > kSceneGrid * kSceneSpacing && direction > 0.0f) || (p.x < 0.0f && direction < 0.0f))
            direction = -direction;
        p.x += direction * kSpeed * kStep;
        body->MovePosition(p);
    }

    float direction = 1.0f;
};
VERDANT_DEFINE(BenchPatrol) {}

// The level: a root with one child per point, each a small trigger sphere.
GameObject* MakeLevel() {
    GameObject* level = CreateGameObject("Level");
    for (int i = 0; i < kSceneGrid; ++i) {
        for (int j = 0; j < kSceneGrid; ++j) {
            GameObject* point = CreateGameObject("GrassPoint", level->GetTransform());
            point->GetTransform()->SetLocalPosition(
                {static_cast<float>(i) * kSceneSpacing, 0.0f, static_cast<float>(j) * kSceneSpacing});
            auto* sphere = point->AddComponent<SphereCollider>();
            sphere->SetRadius(0.15f);
            sphere->SetTrigger(true);
        }
    }
    return level;
}

// The roller: a kinematic trigger volume sweeping the middle of the grid.
GameObject* MakeRoller() {
    GameObject* roller = CreateGameObject("Roller");
    roller->GetTransform()->SetPosition({0.0f, 0.0f, kSceneGrid * kSceneSpacing * 0.5f});
    auto* box = roller->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({1.2f, 0.6f, 2.0f});
    roller->AddComponent<Rigidbody>()->SetKinematic(true);
    roller->AddComponent<BenchPatrol>();
    return roller;
}

// Creating the level's objects and the frame that takes them in (its fixed
// step enters all 10,000 into the world in one batch).
void BM_SceneAddStatic10k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        auto physics = std::make_unique<PhysicsModule>(*engine);
        engine->Frame(kStep);
        state.ResumeTiming();
        MakeLevel();
        engine->Frame(kStep);
        state.PauseTiming();
        if (physics->World3D().ColliderCount() != kSceneGrid * kSceneGrid) state.SkipWithError("points missing");
        physics.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneAddStatic10k)->Unit(benchmark::kMillisecond);

// One frame holding exactly one fixed step: the roller's FixedUpdate moves
// it, the sync pushes that move, the world steps, the pose is written back
// and the reports are delivered to the point and roller objects.
void BM_SceneTriggerStep10k(benchmark::State& state) {
    Engine engine;
    PhysicsModule physics(engine);
    MakeLevel();
    MakeRoller();
    for (int i = 0; i < 10; ++i) engine.Frame(kStep);
    const std::uint64_t allocationsBefore = verdant::test::alloc::ProcessCount();
    for (auto _ : state) engine.Frame(kStep);
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(verdant::test::alloc::ProcessCount() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SceneTriggerStep10k)->Unit(benchmark::kMicrosecond);

// The same with the game's vehicle shape: a dynamic body on a ground box,
// driven by velocity, carrying the roller on a child.
void BM_SceneTriggerStep10kVehicle(benchmark::State& state) {
    Engine engine;
    PhysicsModule physics(engine);
    MakeLevel();
    GameObject* ground = CreateGameObject("Ground");
    ground->GetTransform()->SetPosition({kSceneGrid * kSceneSpacing * 0.5f, -0.6f, kSceneGrid * kSceneSpacing * 0.5f});
    ground->SetLayer(9);
    ground->AddComponent<BoxCollider>()->SetSize(
        {kSceneGrid * kSceneSpacing * 2.0f, 1.0f, kSceneGrid * kSceneSpacing * 2.0f});
    // Points and roller are on layer 0, the ground on 9, the vehicle's own
    // box on 10: only the roller meets the points, only the box the ground.
    physics.World3D().SetLayerCollision(0, 9, false);
    physics.World3D().SetLayerCollision(0, 10, false);
    GameObject* vehicle = CreateGameObject("Vehicle");
    vehicle->SetLayer(10);
    vehicle->GetTransform()->SetPosition({0.0f, 0.4f, kSceneGrid * kSceneSpacing * 0.5f});
    auto* body = vehicle->AddComponent<Rigidbody>();
    body->SetFreezeRotation(true, true, true);
    vehicle->AddComponent<BoxCollider>()->SetCenter({0.0f, 0.4f, 0.0f});
    GameObject* roller = CreateGameObject("Roller", vehicle->GetTransform());
    roller->GetTransform()->SetLocalPosition({0.8f, 0.0f, 0.0f});
    auto* box = roller->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    box->SetSize({0.6f, 0.6f, 2.0f});
    for (int i = 0; i < 10; ++i) engine.Frame(kStep);
    float direction = 1.0f;
    const std::uint64_t allocationsBefore = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        const float x = vehicle->GetTransform()->GetPosition().x;
        if ((x > kSceneGrid * kSceneSpacing && direction > 0.0f) || (x < 0.0f && direction < 0.0f))
            direction = -direction;
        body->SetVelocity({direction * kSpeed, body->GetVelocity().y, 0.0f});
        engine.Frame(kStep);
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(verdant::test::alloc::ProcessCount() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SceneTriggerStep10kVehicle)->Unit(benchmark::kMicrosecond);

}  // namespace
