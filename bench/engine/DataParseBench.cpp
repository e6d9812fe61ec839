// Parsing a level file into its document: the 10,000-point level as shipped
// and a 100,000-point one made here (too many points for a level, which the
// content checks refuse only after the parse).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/data/AssetFolder.h"
#include "engine/data/JsonFile.h"

namespace {

std::string LevelText(int points) {
    if (points == 10000) {
        const auto file = std::filesystem::path(VERDANT_BENCH_ASSET_DIR) / "levels" / "level10k.json";
        auto read = engine::AssetFolder::ReadText(file);
        return read ? read.Value() : std::string{};
    }
    std::string text = R"({"templates": [{"id": "levelBig", "children": [{"id": "points", "children": [)";
    const int side = 316;
    for (int i = 0; i < points; ++i) {
        if (i > 0) text += ",\n";
        text += R"(    {"template": "grassPoint", "name": "Point )" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i % side - side / 2) + ", 0, " + std::to_string(i / side - side / 2) + "]}";
    }
    text += "]}]}]}\n";
    return text;
}

void BM_ParseLevel(benchmark::State& state) {
    const std::string text = LevelText(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("the level file could not be read");
        return;
    }
    for (auto _ : state) {
        nlohmann::json document = engine::ParseDataJson("level.json", text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLevel)->ArgName("points")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
