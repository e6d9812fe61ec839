// One ground-mask stamp through IndentDraw on the null device's CPU image,
// on a 512 x 512 and a 2048 x 2048 mask. Only the stamp's rectangle is
// copied before it draws, so the two should cost about the same.
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "support/CountingAllocator.h"
#include "drawing/IndentDraw.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"

namespace {

void BM_Stamp(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::RenderModuleSettings settings;
    settings.shaderDirectory = std::filesystem::path(VERDANT_BENCH_ASSET_DIR) / "shaders";
    auto made =
        engine::RenderModule::Create(std::make_unique<engine::render::NullDevice>(glm::ivec2(64, 64)), settings);
    if (!made) {
        state.SkipWithError(made.Error().c_str());
        return;
    }
    std::unique_ptr<engine::RenderModule> module = std::move(made.Value());
    engine.AddModule(module.get());
    auto* surface = engine::CreateGameObject("Ground")->AddComponent<IndentDraw>();
    surface->rtWidth = size;
    surface->rtHeight = size;
    surface->stWidth = 24;
    engine.Frame(engine.GetTime().fixedDeltaTime);  // start-up: the mask
    surface->CreateStumpTex();
    if (!surface->HasMask()) {
        state.SkipWithError("no mask");
        return;
    }

    // The vehicle's track crosses the mask; the same pixel count each stamp.
    const float step = static_cast<float>(size) / 97.0f;
    float x = 30.0f;
    const std::uint64_t allocationsBefore = verdant::test::alloc::ProcessCount();
    for (auto _ : state) {
        surface->DrawAt(x, static_cast<float>(size) * 0.5f, 1.0f);
        x += step;
        if (x > static_cast<float>(size) - 30.0f) x = 30.0f;
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(verdant::test::alloc::ProcessCount() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
    engine.RemoveModule(module.get());
    engine.Shutdown();
}
BENCHMARK(BM_Stamp)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
