// One simulated frame of the game scene with the vehicle laying grass, on the
// first level (116 points), the last (768) and the 10,000-point one: every
// frame pass, physics, tweens, the stamping of the ground mask (the CPU image
// of the null device) and the render module's frame on the null device
// (submission, culling and sorting; no pixels).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "support/CountingAllocator.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"
#include "engine/storage/SettingsCommitModule.h"
#include "engine/storage/SettingsStore.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/Bootstrap.h"
#include "model/LevelsConfig.h"
#include "systems/LevelsSystem.h"
#include "ui/GameUIScreen.h"

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

using verdant::test::ScratchDir;

// The level list of the benchmark: the measured level in place of the first.
std::string BenchLevels(const std::string& level) {
    return R"({"assets": [
  {"id": "benchLevels", "class": "LevelsConfig", "Configs": [
    {"Level": ")" +
           level + R"(", "ColorTopGrass": "#7CD957", "ColorBottomGrass": "#2F7A2A", "MoneyFlyReward": 1,
     "MoneyRewardFirst": 40, "MoneyRewardSecond": 120, "GrassComplexityIncreaseIndex": 5000,
     "DefaultComplexityLevel": 0, "ComplexityHighLevel": 2}]}
]})";
}

// The level of each size the benchmark runs on.
const char* LevelOfSize(int points) {
    switch (points) {
        case 116:
            return "level00";
        case 768:
            return "benchLevel08";
        default:
            return "level10k";
    }
}

// Bytes of heap in use, in every arena and in mapped blocks.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The headless program's engine: the store's commits at the end of a frame,
// physics, tweens, UI and a render module on the null device, which keeps the
// ground mask as a CPU image and runs the render frame without pixels.
struct GrassGame {
    ScratchDir folder;
    std::optional<engine::SettingsStore> store;
    engine::InputState input;
    engine::UiSystem ui;
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    engine::Engine engine;
    std::optional<engine::SettingsCommitModule> commits;
    engine::PhysicsModule physics{engine};
    engine::TweenManager tweens{engine};
    std::unique_ptr<engine::RenderModule> render;
    std::string error;
    std::size_t contentHeap = 0;  // heap in use once the content (templates included) is built

    GrassGame() {
        auto opened = engine::SettingsStore::Open(folder / std::string(engine::SettingsStore::FileName));
        if (!opened) {
            error = opened.Message();
            return;
        }
        store.emplace(std::move(opened.Value()));
        engine.SetSettings(&*store);
        engine.SetAssets(&assets);
        commits.emplace(*store);
        engine.AddModule(&*commits);
        engine::RenderModuleSettings settings;
        settings.fontOptional = true;
        auto made =
            engine::RenderModule::Create(std::make_unique<engine::render::NullDevice>(glm::ivec2(540, 960)), settings);
        if (!made) {
            error = made.Error();
            return;
        }
        render = std::move(made.Value());
        engine.AddModule(render.get());
        ui.SetScreenSize(540, 960);
        engine::Screen::SetSize(540, 960);
        engine.AddModule(&ui);
    }
    ~GrassGame() {
        engine.Shutdown();
        engine.RemoveModule(&ui);
        if (render) engine.RemoveModule(render.get());
        if (commits) engine.RemoveModule(&*commits);
    }

    bool Load(const std::string& levelId) {
        if (!error.empty()) return false;
        if (levelId != "level00") {
            // The list's entry 0 must be a level of index 0: the last shipped
            // level comes in as a copy under a new id and index; the
            // 10,000-point level, not one of the shipped ones, as it is.
            const bool last = levelId == "benchLevel08";
            const fs::path levelFile =
                last ? fs::path(VERDANT_DEFAULT_ASSET_DIR) / "templates" / "levels" / "level08.json"
                     : fs::path(VERDANT_DEFAULT_ASSET_DIR) / "levels" / "level10k.json";
            auto read = engine::AssetFolder::ReadText(levelFile);
            if (!read) {
                error = read.Message();
                return false;
            }
            std::string level = read.Value();
            if (last) {
                for (const auto& [from, to] :
                     {std::pair<std::string, std::string>{R"("id": "level08")", R"("id": "benchLevel08")"},
                      {R"("index": 8)", R"("index": 0)"}}) {
                    const std::size_t at = level.find(from);
                    if (at == std::string::npos) {
                        error = "level08.json has no " + from;
                        return false;
                    }
                    level.replace(at, from.size(), to);
                }
            }
            if (auto added = loader.AddTemplateFile(levelFile.filename().string(), level); !added) {
                error = added.Message();
                return false;
            }
        }
        if (auto added = loader.AddAssetFile("bench/levels.json", BenchLevels(levelId)); !added) {
            error = added.Message();
            return false;
        }
        const engine::AssetFolder content(VERDANT_DEFAULT_ASSET_DIR);
        if (auto loaded = content.LoadContent(loader, engine); !loaded) {
            error = loaded.Message();
            return false;
        }
        contentHeap = HeapInUse();
        std::vector<engine::SceneSource> scenes;
        if (auto list = content.LoadSceneList(loader, scenes); !list) {
            error = list.Message();
            return false;
        }
        engine.SetSceneList(std::move(scenes));
        if (auto loaded = engine.LoadSceneNow(0); !loaded) {
            error = loaded.Message();
            return false;
        }
        auto* levels = engine::FindObjectOfType<LevelsSystem>();
        if (!levels) {
            error = "the game scene has no LevelsSystem";
            return false;
        }
        levels->levelsConfig = assets.Find<LevelsConfig>("benchLevels");
        return true;
    }
};

// Runs frames until the level is in place with its points; null on failure
// (with the reason in `error`).
LevelComponent* PlaceLevel(GrassGame& game, int points, std::string& error) {
    GameData* data = nullptr;
    for (int i = 0; i < 600 && !(data && data->canMove); ++i) {
        game.input.BeginFrame();
        game.ui.ProcessInput(game.input);
        game.engine.Frame(1.0f / 60.0f);
        if (Bootstrap* b = Bootstrap::Instance()) data = b->GetGameData();
    }
    LevelComponent* level = data ? data->levelComponent.Get() : nullptr;
    if (!data || !data->canMove || !level || level->TotalPoints() != points) {
        error = "the level did not come into place with the points it should have";
        return nullptr;
    }
    return level;
}

// The heap a level takes: the game on the 116-point level is measured, then
// the game on the measured level; the difference over the difference in
// points is what each further point costs, split into what the content
// load keeps (templates and their definitions) and what playing the level
// adds (its copy in the scene, colliders, kept draws).
void BM_LevelHeap(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    constexpr int kSmall = 116;
    struct Heap {
        double content = 0, total = 0;
    };
    const auto measure = [&](int size, Heap& out) {
        const std::size_t before = HeapInUse();
        GrassGame game;
        std::string error;
        if (!game.Load(LevelOfSize(size)) || !PlaceLevel(game, size, error)) {
            state.SkipWithError(game.error.empty() ? error.c_str() : game.error.c_str());
            return false;
        }
        out.content = static_cast<double>(game.contentHeap) - static_cast<double>(before);
        out.total = static_cast<double>(HeapInUse()) - static_cast<double>(before);
        return true;
    };
    Heap small, large;
    for (auto _ : state) {
        if (!measure(kSmall, small) || !measure(points, large)) return;
    }
    const double extra = points - kSmall;
    state.counters["heap_MB"] = large.total / 1e6;
    state.counters["content_B_per_point"] = (large.content - small.content) / extra;
    state.counters["level_B_per_point"] = ((large.total - large.content) - (small.total - small.content)) / extra;
    state.counters["B_per_point"] = (large.total - small.total) / extra;
}
BENCHMARK(BM_LevelHeap)->ArgName("points")->Arg(768)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameFrame(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    GrassGame game;
    if (!game.Load(LevelOfSize(points))) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    std::string error;
    LevelComponent* level = PlaceLevel(game, points, error);
    if (!level) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameData* data = Bootstrap::Instance()->GetGameData();
    GameUIScreen* hud = engine::FindObjectOfType<GameUIScreen>();
    engine::Joystick* stick = hud ? hud->Joystick.Get() : nullptr;
    if (!stick) {
        state.SkipWithError("the game scene has no HUD joystick");
        return;
    }
    StackComponent* carried = data->playerComponent->StackComponent();
    // Onto the middle of the field, so that the rings below cross points on
    // every level and the three sizes lay grass alike.
    engine::Vector3 middle(0.0f);
    for (const auto& [key, point] : level->Points()) middle += point->GetTransform()->GetPosition();
    middle /= static_cast<float>(level->TotalPoints());
    engine::Transform* vehicle = data->playerComponent->GetTransform();
    vehicle->SetPosition(engine::Vector3(middle.x, vehicle->GetPosition().y, middle.z));
    // Where a player's thumb rests: low in the joystick's area, clear of the
    // panels above it.
    const engine::UiRect area = stick->GetGameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
    const engine::Vector2 origin = area.Min() + area.Size() * engine::Vector2(0.5f, 0.16f);
    constexpr int kFinger = 1;
    game.input.BeginFrame();
    game.input.TouchDown(kFinger, origin);
    game.ui.ProcessInput(game.input);
    game.engine.Frame(1.0f / 60.0f);
    // The finger circles: the vehicle drives rings of about five units over
    // the points. Rolls come from the stack's test helper instead of trips to
    // the factory, and the field is made bare again every ten seconds, so
    // every measured frame is one of laying grass.
    float angle = 0.0f;
    int64_t frames = 0;
    const auto drive = [&] {
        angle += 0.02f;
        ++frames;
        if (carried->ItemsCount() < 3)
            for (int i = 0; i < 3; ++i) carried->PushTestCube();
        if (frames % 600 == 0)
            for (const auto& [key, point] : level->Points())
                if (point->Filled()) point->SetFilled(false);
        game.input.BeginFrame();
        game.input.TouchMove(kFinger, origin + 60.0f * engine::Vector2(std::cos(angle), std::sin(angle)));
        game.ui.ProcessInput(game.input);
        game.engine.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 1200; ++i) drive();  // pools, stamps and contacts warm up
    int64_t laid = 0;
    const engine::ScopedSubscription counting = data->actions.OnGrassInteract.Subscribe([&laid] { ++laid; });
    const engine::Vector3 start = data->playerComponent->GetTransform()->GetPosition();
    const std::uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) drive();
    const std::uint64_t allocations = verdant::test::alloc::ProcessCount() - before;
    state.counters["heap_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["moved"] = glm::length(data->playerComponent->GetTransform()->GetPosition() - start);
    state.counters["carried"] = carried->ItemsCount();
    state.counters["meshes_drawn"] = game.render->LastFrameStats().meshesVisible;
    state.counters["laid_per_frame"] =
        benchmark::Counter(static_cast<double>(laid) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameFrame)->ArgName("points")->Arg(116)->Arg(768)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
