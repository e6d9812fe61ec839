/*
 * Times one RunFrame pass over a game state whose systems mostly have no per-frame work, and
 * reports an error if a pass allocates. The systems are components on children of one root object,
 * and the state is created from that root's GameStateComponent. An engine frame has to run before
 * the passes, since it fills the lists that RunFrame walks.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/CountingAllocator.h"
#include "engine/Engine.h"
#include "framework/GameState.h"
#include "framework/GameStateComponent.h"
#include "framework/GameSystem.h"

namespace bench_state {

// Registers for one-time work only: never visited by a frame pass.
class QuietBenchSystem : public GameSystem {
    VERDANT_OBJECT(QuietBenchSystem, GameSystem)
    void OnInit() override { ++inits; }
    int inits = 0;
};
VERDANT_DEFINE(QuietBenchSystem) {}

class TickingBenchSystem : public GameSystem {
    VERDANT_OBJECT(TickingBenchSystem, GameSystem)
    void OnUpdate() override { benchmark::DoNotOptimize(++ticks); }
    int64_t ticks = 0;
};
VERDANT_DEFINE(TickingBenchSystem) {}

}  // namespace bench_state

namespace {

// One frame pass of a state with 50 systems, 5 of which override OnUpdate.
void BM_StatePass(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject* root = engine::CreateGameObject("Game");
    for (int i = 0; i < 50; ++i) {
        engine::GameObject* holder = engine::CreateGameObject("system" + std::to_string(i), root->GetTransform());
        // True for i = 0, 10, 20, 30 and 40, which gives the five updating systems checked below.
        if (i % 10 == 0)
            holder->AddComponent<bench_state::TickingBenchSystem>();
        else
            holder->AddComponent<bench_state::QuietBenchSystem>();
    }
    std::shared_ptr<GameState> gameState = root->AddComponent<GameStateComponent>()->CreateState();
    engine.Frame(0.02f);  // the deferred step fills the per-frame lists
    // One pass outside the measurement, so first-time allocations are not counted.
    gameState->RunFrame();
    if (gameState->data.UpdatingSystems.size() != 5) {
        state.SkipWithError("expected 5 updating systems");
        return;
    }

    const std::uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) gameState->RunFrame();
    // Read before the counters are set, since that allocates too.
    const std::uint64_t allocations = verdant::test::alloc::ProcessCount() - before;

    state.counters["allocations_per_pass"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("a state pass allocated");
}
BENCHMARK(BM_StatePass);

}  // namespace
