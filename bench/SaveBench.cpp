// The cost of one save of the player record, and how often saves reach disk.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "support/ScratchStore.h"
#include "engine/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "framework/Bootstrap.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/PlayerDataCodec.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 10;
constexpr int kPointsPerLevel = 5000;

// A late-game record: every level played, its points all recorded, most laid.
void FillLateGame(PlayerData& data, int pointsPerLevel = kPointsPerLevel) {
    std::mt19937 random(42);
    data.playedBefore = true;
    data.levelIndex = kLevels - 1;
    data.SetMoney(765432);
    for (int kind = 0; kind < 5; ++kind)
        for (int i = 0; i < 4; ++i) data.upgradesData->AddLevel(static_cast<EUpgrade>(kind));
    for (int level = 0; level < kLevels; ++level) {
        for (int star = 0; star < 3; ++star) data.levelsData->AddStar(level);
        for (int point = 0; point < pointsPerLevel; ++point)
            data.levelsData->SetPointStatus(level, point, random() % 10 < 7);
        data.analyticsLevelsData->CheckToNeedSendEventLevelStarted(level);
        data.analyticsLevelsData->CheckToNeedSendEventLevelCompleted(level);
    }
}

std::unique_ptr<PlayerData> LateGameRecord() {
    auto data = std::make_unique<PlayerData>();
    FillLateGame(*data);
    return data;
}

// A started game: Bootstrap, the game-state and player-data installers, one
// state; the player record is the installer's, filled as late in the game.
struct StartedGame {
    explicit StartedGame(engine::SettingsStore& store, int pointsPerLevel = kPointsPerLevel) {
        engine.SetSettings(&store);
        bootstrap = engine::CreateGameObject("Bootstrap")->AddComponent<Bootstrap>();
        auto* states = engine::CreateGameObject("GameStateInstaller")->AddComponent<GameStateInstaller>();
        states->firstGameState = GameStateID::Game;
        installer = engine::CreateGameObject("PlayerDataInstaller")->AddComponent<PlayerDataInstaller>();
        engine::CreateGameObject("Game")->AddComponent<GameStateComponent>()->id = GameStateID::Game;
        engine.Frame(0.02f);
        if (bootstrap->HasFailed() || !bootstrap->GetPlayerData()) std::abort();
        FillLateGame(*bootstrap->GetPlayerData(), pointsPerLevel);
        bootstrap->SaveGame();
    }
    engine::Engine engine;
    Bootstrap* bootstrap = nullptr;
    PlayerDataInstaller* installer = nullptr;
};

// One Bootstrap::SaveGame of the whole record, from an encoder that kept
// nothing of earlier saves: the save event, serialize, Base64, store set (no
// disk: that is the commit's).
void BM_SaveGame(benchmark::State& state) {
    verdant::test::ScratchStore temp;
    StartedGame game(temp.Store());
    for (auto _ : state) {
        game.installer->encoder.Forget();
        game.bootstrap->SaveGame();
    }
    state.counters["stored_text_bytes"] = static_cast<double>(temp.Store().GetString("saveKey").size());
    state.counters["points"] = kLevels * kPointsPerLevel;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

// The save of a laid point as the game makes it: one point of the current
// level changes, then Bootstrap::SaveGame; with a coin of an earlier point
// credited too when `coin`. Ten levels of `points_per_level` points each:
// the cost should not grow with them.
void SaveAfterOnePoint(benchmark::State& state, bool coin) {
    const int pointsPerLevel = static_cast<int>(state.range(0));
    verdant::test::ScratchStore temp;
    StartedGame game(temp.Store(), pointsPerLevel);
    PlayerData* data = game.bootstrap->GetPlayerData();
    PointsData& points = data->levelsData->GetPointsData(data->levelIndex);
    int32_t point = 0;
    for (auto _ : state) {
        // Laid and unlaid in turn, a point the game would lay once: the same work.
        points.SetPointData(point, !points.GetPointData(point));
        point = (point + 7919) % pointsPerLevel;
        if (coin) data->SetMoney(data->GetMoney() + 1);
        game.bootstrap->SaveGame();
    }
    state.counters["stored_text_bytes"] = static_cast<double>(temp.Store().GetString("saveKey").size());
    state.counters["text_rewritten"] = static_cast<double>(game.installer->encoder.LastWork().textRewritten);
    state.counters["points"] = kLevels * pointsPerLevel;
}
void BM_SaveGameOnePointLaid(benchmark::State& state) { SaveAfterOnePoint(state, false); }
BENCHMARK(BM_SaveGameOnePointLaid)
    ->ArgName("points_per_level")
    ->Arg(500)
    ->Arg(kPointsPerLevel)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);
void BM_SaveGameOnePointLaidAndACoin(benchmark::State& state) { SaveAfterOnePoint(state, true); }
BENCHMARK(BM_SaveGameOnePointLaidAndACoin)
    ->ArgName("points_per_level")
    ->Arg(kPointsPerLevel)
    ->Unit(benchmark::kMicrosecond);

// Saves as fast as they can come, each followed by the end-of-frame commit
// check on the wall clock: however many saves there are, commits stay at
// most one per 250 ms (min_commit_gap_ms >= 250).
void BM_SaveGameCommitRate(benchmark::State& state) {
    verdant::test::ScratchStore temp;
    StartedGame game(temp.Store());
    PlayerData* data = game.bootstrap->GetPlayerData();
    const auto start = std::chrono::steady_clock::now();
    auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const uint64_t commitsBefore = temp.Store().CommitCount();
    int64_t saves = 0;
    double lastCommit = -1.0;
    double minGap = 0.0;
    for (auto _ : state) {
        data->SetMoney(static_cast<int32_t>(saves % 1000));  // every save carries a change
        game.bootstrap->SaveGame();
        ++saves;
        const double t = now();
        if (temp.Store().CommitIfDue(t)) {
            if (lastCommit >= 0.0 && (minGap == 0.0 || t - lastCommit < minGap)) minGap = t - lastCommit;
            lastCommit = t;
        }
    }
    const double seconds = now();
    const auto commits = static_cast<double>(temp.Store().CommitCount() - commitsBefore);
    state.counters["saves"] = static_cast<double>(saves);
    state.counters["commits"] = commits;
    state.counters["commits_per_s"] = commits / seconds;
    state.counters["min_commit_gap_ms"] = minGap * 1000.0;
}
BENCHMARK(BM_SaveGameCommitRate)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Loading the same record back, for comparison.
void BM_LoadGame(benchmark::State& state) {
    verdant::test::ScratchStore temp;
    SaveExtension::Save(temp.Store(), *LateGameRecord(), "saveKey");
    for (auto _ : state) {
        auto loaded = SaveExtension::Load(temp.Store(), "saveKey", std::make_shared<PlayerData>());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

}  // namespace
