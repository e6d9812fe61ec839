#include <benchmark/benchmark.h>

#include <vector>

#include "support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

using namespace engine;

// An endless tween of one of the kinds the game runs most: 0 breathing
// scale, 1 wheel spin (Euler turn), 2 local bob, 3 flight under a parent,
// 4 material float (into `slot`).
void StartEndless(int kind, Transform* t, float* slot) {
    switch (kind) {
        case 0:
            Tweens::Scale(t, {1, 0.9f, 1}, 0.3f).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tweens::LocalRotate(t, {360, 0, 0}, 1.0f, RotateMode::Beyond360).SetLoops(-1, LoopType::Incremental);
            break;
        case 2:
            Tweens::LocalMove(t, {0, 4, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);
            break;
        case 3:
            Tweens::Move(t, {5, 5, 5}, 0.7f).SetLoops(-1, LoopType::Restart);
            break;
        default:
            Tweens::Float(
                t, [slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, 1.0f)
                .SetLoops(-1, LoopType::Yoyo);
            break;
    }
}

// One frame of 10,000 endless tweens: the five kinds in turn, or (`only`
// 0-4) all of one kind, to see what each costs.
void RunTweens10k(benchmark::State& state, int only) {
    constexpr int kCount = 10000;
    Engine engine;
    TweenManager tweens(engine, kCount + 1024);
    std::vector<float> slots(kCount, 0.0f);
    Transform* parent = CreateGameObject("Stack")->GetTransform();
    parent->SetPosition({1, 2, 3});
    for (int i = 0; i < kCount; ++i) {
        const int kind = only >= 0 ? only : i % 5;
        Transform* t = CreateGameObject("Item", kind == 3 ? parent : nullptr)->GetTransform();
        StartEndless(kind, t, &slots[static_cast<size_t>(i)]);
    }
    engine.Frame(1.0f / 60.0f);  // every tween has read its start value
    const std::uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    const std::uint64_t allocations = verdant::test::alloc::ProcessCount() - before;
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_Tweens10k(benchmark::State& state) { RunTweens10k(state, -1); }
BENCHMARK(BM_Tweens10k)->Unit(benchmark::kMicrosecond);

void BM_Tweens10kOneKind(benchmark::State& state) {
    static const char* const kKinds[] = {"scale", "euler turn", "local move", "world move under a parent", "float"};
    state.SetLabel(kKinds[state.range(0)]);
    RunTweens10k(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Tweens10kOneKind)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Starting and finishing a flying coin (a sequence of two moves and two
// scales with a completion callback): what a laid grass point costs.
void BM_TweenCoinSequence(benchmark::State& state) {
    Engine engine;
    TweenManager tweens(engine);
    Transform* coin = CreateGameObject("Coin")->GetTransform();
    int landed = 0;
    const std::uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        Tweens::Sequence()
            .Append(Tweens::Move(coin, {30, 20, 0}, 0.15f))
            .Join(Tweens::Scale(coin, 0.5f, 0.15f))
            .Append(Tweens::Move(coin, {500, 900, 0}, 0.4f))
            .Join(Tweens::Scale(coin, 1.0f, 0.15f))
            .OnComplete([&landed] { ++landed; });
        for (int i = 0; i < 3; ++i) engine.Frame(0.25f);
    }
    benchmark::DoNotOptimize(landed);
    state.counters["allocations_per_sequence"] =
        static_cast<double>(verdant::test::alloc::ProcessCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenCoinSequence)->Unit(benchmark::kMicrosecond);

}  // namespace
