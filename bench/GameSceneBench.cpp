// The shipped game scene, headless: loading it, and one frame of play with
// the vehicle driving through a finger on the HUD joystick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/CountingAllocator.h"
#include "components/PlayerComponent.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"
#include "engine/storage/SettingsCommitModule.h"
#include "engine/storage/SettingsStore.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/Bootstrap.h"
#include "ui/GameUIScreen.h"

#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

using verdant::test::ScratchDir;

// The game's engine as the headless program builds it (the store's commits
// at the end of a frame included), minus the render module (a simulated
// frame draws nothing).
struct HeadlessGame {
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
    std::string error;

    HeadlessGame() {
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
        ui.SetScreenSize(540, 960);
        engine::Screen::SetSize(540, 960);
        engine.AddModule(&ui);
    }
    ~HeadlessGame() {
        engine.Shutdown();
        engine.RemoveModule(&ui);
        if (commits) engine.RemoveModule(&*commits);
    }

    bool Load() {
        if (!error.empty()) return false;
        const engine::AssetFolder content(VERDANT_BENCH_ASSET_DIR);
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
        const auto loaded = engine.LoadSceneNow(0);
        error = loaded.Message();
        return static_cast<bool>(loaded);
    }

    void Frame() {
        input.BeginFrame();
        ui.ProcessInput(input);
        engine.Frame(1.0f / 60.0f);
    }
};

void BM_GameSceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessGame game;
        if (!game.Load()) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        game.Frame();  // start-up: Bootstrap, the installers, the states
    }
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

void BM_GameSceneFrame(benchmark::State& state) {
    HeadlessGame game;
    if (!game.Load()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    // Until the first level is in place and the vehicle may drive.
    GameData* data = nullptr;
    for (int i = 0; i < 600 && !(data && data->canMove); ++i) {
        game.Frame();
        if (Bootstrap* b = Bootstrap::Instance()) data = b->GetGameData();
    }
    if (!data || !data->canMove || !data->playerComponent) {
        state.SkipWithError("the vehicle never got leave to drive");
        return;
    }
    GameUIScreen* hud = engine::FindObjectOfType<GameUIScreen>();
    engine::Joystick* stick = hud ? hud->Joystick.Get() : nullptr;
    if (!stick) {
        state.SkipWithError("the game scene has no HUD joystick");
        return;
    }
    // Where a player's thumb rests: low in the joystick's area, clear of the
    // panels above it. The finger goes down inside a frame, between the
    // frame's start (which clears the last frame's events) and the UI's turn.
    const engine::UiRect area = stick->GetGameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
    const engine::Vector2 origin = area.Min() + area.Size() * engine::Vector2(0.5f, 0.16f);
    constexpr int kFinger = 1;
    game.input.BeginFrame();
    game.input.TouchDown(kFinger, origin);
    game.ui.ProcessInput(game.input);
    game.engine.Frame(1.0f / 60.0f);
    // The finger circles, so the vehicle turns and drives in a ring.
    float angle = 0.0f;
    const auto drive = [&] {
        angle += 0.01f;
        game.input.BeginFrame();
        game.input.TouchMove(kFinger, origin + 60.0f * engine::Vector2(std::cos(angle), std::sin(angle)));
        game.ui.ProcessInput(game.input);
        game.engine.Frame(1.0f / 60.0f);
    };
    PlayerComponent* vehicle = data->playerComponent.Get();
    const engine::Vector3 parked = vehicle->GetTransform()->GetPosition();
    // Two full turns of the finger: the tweens, contacts and commits settle,
    // and the physics lists grow to what the ring needs.
    for (int i = 0; i < 1300; ++i) drive();
    if (glm::length(vehicle->GetTransform()->GetPosition() - parked) < 1.0f) {
        state.SkipWithError("the stick was pressed but the vehicle did not drive");
        return;
    }
    const engine::Vector3 start = vehicle->GetTransform()->GetPosition();

    const std::uint64_t before = verdant::test::alloc::ProcessCount();
    for (auto _ : state) drive();
    const std::uint64_t allocations = verdant::test::alloc::ProcessCount() - before;
    state.counters["heap_allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    const engine::Vector3 end = vehicle->GetTransform()->GetPosition();
    state.counters["moved"] = glm::length(end - start);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
