#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "support/CountingAllocator.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

// Has a frame callback: the loop visits it every frame.
class BenchMover : public Component {
    VERDANT_OBJECT(BenchMover, Component)
    float travelled = 0.0f;
    void Update() override { travelled += Time::DeltaTime(); }
};

// Has no frame callback: the loop must not visit it at all.
class BenchIdle : public Component {
    VERDANT_OBJECT(BenchIdle, Component)
    float value = 0.0f;
};

}  // namespace

VERDANT_DEFINE(BenchMover) {}
VERDANT_DEFINE(BenchIdle) {}

namespace {

template <class C>
void FrameLoop(benchmark::State& state) {
    Engine engine;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) CreateGameObject()->AddComponent<C>();
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);  // starts and settles

    const uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    const uint64_t allocations = verdant::test::alloc::ProcessCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["visited"] = static_cast<double>(engine.PassSize(FramePass::Update));
    state.SetItemsProcessed(state.iterations() * std::max(count, 1));
}

void BM_FrameLoop(benchmark::State& state) { FrameLoop<BenchMover>(state); }
void BM_FrameLoopIdle(benchmark::State& state) { FrameLoop<BenchIdle>(state); }

}  // namespace

// /0 is what a frame costs with nothing in it: the loop's own floor.
BENCHMARK(BM_FrameLoop)->Arg(0)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameLoopIdle)->Arg(1000)->Arg(10000);
