#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CountingAllocator.h"  // this executable's allocation hook
#include "engine/Engine.h"

using namespace engine;

namespace {

class Spinner : public Component {
    VERDANT_OBJECT(Spinner, Component)
    float angle = 0.0f;
    void Update() override {
        angle += 90.0f * Time::DeltaTime();
        GetTransform()->SetLocalEulerAngles(Vector3(0.0f, angle, 0.0f));
    }
    void LateUpdate() override { GetTransform()->Translate(Vector3(0.0f, 0.0f, 0.01f)); }
    void FixedUpdate() override { steps++; }
    int steps = 0;
};

class Pulse : public Component {
    VERDANT_OBJECT(Pulse, Component)
    int beats = 0;
    int delayed = 0;
};

}  // namespace

VERDANT_DEFINE(Spinner) {}
VERDANT_DEFINE(Pulse) {}

namespace {

// A routine that runs for ever, one step a frame.
Coroutine Beat(Pulse* pulse) {
    for (;;) {
        pulse->beats++;
        co_await WaitForNextFrame{};
    }
}

}  // namespace

TEST(FrameAllocation, AFrameOfARunningSceneAllocatesNothing) {
    Engine engine;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = CreateGameObject("spinner " + std::to_string(i));
        spinners.push_back(go->AddComponent<Spinner>());
        if (i % 10 == 0) CreateGameObject("child", go->GetTransform());
    }
    Pulse* pulse = CreateGameObject("pulse")->AddComponent<Pulse>();
    engine.GetScheduler().Start(pulse, Beat(pulse));
    engine.GetScheduler().Delay(pulse, 60'000, [pulse] { pulse->delayed++; });
    // The first frames start components and settle the loop's lists.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    const int beatsBefore = pulse->beats;

    uint64_t allocations = 0;
    {
        verdant::alloc::CountingScope counting;
        for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The frames did their work: updates, fixed steps, the routine; the delay still waits.
    EXPECT_EQ(pulse->beats - beatsBefore, 120);
    EXPECT_EQ(pulse->delayed, 0);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 2u);
    EXPECT_GE(spinners[0]->steps, 100);
    EXPECT_GT(spinners[199]->angle, 0.0f);
}

TEST(FrameAllocation, TheCounterSeesAllocations) {
    std::vector<std::unique_ptr<int>> kept;
    kept.reserve(3);
    uint64_t counted = 0;
    {
        verdant::alloc::CountingScope counting;
        for (int i = 0; i < 3; ++i) kept.push_back(std::make_unique<int>(i));
        counted = counting.Count();
    }
    EXPECT_EQ(counted, 3u);
    EXPECT_EQ(*kept[2], 2);
}
