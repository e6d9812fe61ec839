// One simulated frame of the game scene with the vehicle laying grass on the
// 10,000-point level: every frame pass, physics, tweens and the stamping of
// the ground mask (the CPU image of the null device); nothing is rendered.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "AllocationCounter.h"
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

#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using verdant::bench::ScratchFolder;

// The level list of the benchmark: the 10,000-point level in place of the
// first level.
const char* const kBenchLevels = R"({"assets": [
  {"id": "benchLevels", "class": "LevelsConfig", "Configs": [
    {"Level": "level10k", "ColorTopGrass": "#7CD957", "ColorBottomGrass": "#2F7A2A", "MoneyFlyReward": 1,
     "MoneyRewardFirst": 40, "MoneyRewardSecond": 120, "GrassComplexityIncreaseIndex": 5000,
     "DefaultComplexityLevel": 0, "ComplexityHighLevel": 2}]}
]})";

// The headless program's engine: the store's commits at the end of a frame,
// physics, tweens, UI and a render module on the null device, which keeps the
// ground mask as a CPU image. The render module is current but not run, so a
// frame draws nothing.
struct GrassGame {
    ScratchFolder folder;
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

    GrassGame() {
        auto opened = engine::SettingsStore::Open(folder.path / std::string(engine::SettingsStore::FileName));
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
        ui.SetScreenSize(540, 960);
        engine::Screen::SetSize(540, 960);
        engine.AddModule(&ui);
    }
    ~GrassGame() {
        engine.Shutdown();
        engine.RemoveModule(&ui);
        if (commits) engine.RemoveModule(&*commits);
    }

    bool Load() {
        if (!error.empty()) return false;
        std::string level;
        const fs::path levelFile = fs::path(VERDANT_DEFAULT_ASSET_DIR) / "levels" / "level10k.json";
        if (auto read = engine::AssetFolder::ReadText(levelFile, level); !read) {
            error = read.Message();
            return false;
        }
        if (auto added = loader.AddTemplateFile("levels/level10k.json", level); !added) {
            error = added.Message();
            return false;
        }
        if (auto added = loader.AddAssetFile("bench/levels.json", kBenchLevels); !added) {
            error = added.Message();
            return false;
        }
        const engine::AssetFolder content(VERDANT_DEFAULT_ASSET_DIR);
        if (auto loaded = content.LoadContent(loader, engine); !loaded) {
            error = loaded.Message();
            return false;
        }
        std::vector<engine::SceneSource> scenes;
        if (auto list = content.LoadSceneList(loader, scenes); !list) {
            error = list.Message();
            return false;
        }
        engine.SetSceneList(std::move(scenes));
        if (!engine.LoadSceneNow(0, &error)) return false;
        auto* levels = engine::FindObjectOfType<LevelsSystem>();
        if (!levels) {
            error = "the game scene has no LevelsSystem";
            return false;
        }
        levels->levelsConfig = assets.Find<LevelsConfig>("benchLevels");
        return true;
    }
};

void BM_GameFrame(benchmark::State& state) {
    GrassGame game;
    if (!game.Load()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    const auto frame = [&] {
        game.input.BeginFrame();
        game.ui.ProcessInput(game.input);
        game.engine.Frame(1.0f / 60.0f);
    };
    GameData* data = nullptr;
    for (int i = 0; i < 600 && !(data && data->canMove); ++i) {
        frame();
        if (Bootstrap* b = Bootstrap::Instance()) data = b->GetGameData();
    }
    LevelComponent* level = data ? data->levelComponent.Get() : nullptr;
    if (!data || !data->canMove || !level || level->TotalPoints() != 10000) {
        state.SkipWithError("the 10,000-point level did not come into place");
        return;
    }
    GameUIScreen* hud = engine::FindObjectOfType<GameUIScreen>();
    engine::Joystick* stick = hud ? hud->Joystick.Get() : nullptr;
    if (!stick) {
        state.SkipWithError("the game scene has no HUD joystick");
        return;
    }
    StackComponent* carried = data->playerComponent->StackComponent();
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
            for (const auto& [key, point] : level->Points()) point->SetFilled(false);
        game.input.BeginFrame();
        game.input.TouchMove(kFinger, origin + 60.0f * engine::Vector2(std::cos(angle), std::sin(angle)));
        game.ui.ProcessInput(game.input);
        game.engine.Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 1200; ++i) drive();  // pools, stamps and contacts warm up
    int64_t laid = 0;
    const engine::ScopedSubscription counting = data->actions.OnGrassInteract.Subscribe([&laid] { ++laid; });
    const engine::Vector3 start = data->playerComponent->GetTransform()->GetPosition();
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) drive();
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["heap_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["moved"] = glm::length(data->playerComponent->GetTransform()->GetPosition() - start);
    state.counters["carried"] = carried->ItemsCount();
    state.counters["laid_per_frame"] =
        benchmark::Counter(static_cast<double>(laid) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
