#include "support/ScratchStore.h"
#include "engine/storage/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The game saving its whole record every frame at 60 fps: the set plus the
// frame-end CommitIfDue. Reports how many commits that made per simulated second.
void BM_SettingsStoreSaveEveryFrame(benchmark::State& state) {
    verdant::test::ScratchStore bench;
    engine::SettingsStore& store = bench.Store();
    std::string record(static_cast<std::size_t>(state.range(0)), 'A');
    double clock = 0;
    std::uint64_t frame = 0;
    for (auto _ : state) {
        record[frame % record.size()] = static_cast<char>('A' + frame % 26);
        store.SetString("saveKey", record);
        store.CommitIfDue(clock);
        clock += 1.0 / 60.0;
        ++frame;
    }
    state.counters["commits_per_game_second"] = static_cast<double>(store.CommitCount()) / clock;
}
BENCHMARK(BM_SettingsStoreSaveEveryFrame)->Arg(256)->Arg(4096);

// 1000 saves within one simulated second, then the quit commit.
void BM_SettingsStoreThousandSavesInASecond(benchmark::State& state) {
    verdant::test::ScratchStore bench;
    engine::SettingsStore& store = bench.Store();
    std::uint64_t commits = 0;
    for (auto _ : state) {
        const std::uint64_t before = store.CommitCount();
        for (int i = 0; i < 1000; ++i) {
            store.SetInt("counter", i + 1);
            store.CommitIfDue(i / 1000.0);
        }
        commits = store.CommitCount() - before;
        state.PauseTiming();
        store.SetInt("counter", 0);
        (void)store.CommitNow();
        state.ResumeTiming();
    }
    state.counters["commits"] = static_cast<double>(commits);
}
BENCHMARK(BM_SettingsStoreThousandSavesInASecond)->Unit(benchmark::kMillisecond);

// One frame-end commit of a changed record (synchronous=NORMAL: no fsync).
void BM_SettingsStoreCommit(benchmark::State& state) {
    verdant::test::ScratchStore bench;
    engine::SettingsStore& store = bench.Store();
    double clock = 0;
    int value = 0;
    for (auto _ : state) {
        store.SetInt("counter", ++value);
        store.CommitIfDue(clock);
        clock += engine::SettingsStore::CommitInterval;
    }
}
BENCHMARK(BM_SettingsStoreCommit)->Unit(benchmark::kMicrosecond);

// The quit / focus-loss commit, which also checkpoints and syncs.
void BM_SettingsStoreCommitNow(benchmark::State& state) {
    verdant::test::ScratchStore bench;
    engine::SettingsStore& store = bench.Store();
    int value = 0;
    for (auto _ : state) {
        store.SetInt("counter", ++value);
        if (!store.CommitNow()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
}
BENCHMARK(BM_SettingsStoreCommitNow)->Unit(benchmark::kMicrosecond);

}  // namespace
