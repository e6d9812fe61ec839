// The real binary laying grass: autoplay lays and saves points, a second run
// continues from them, and a run killed at any moment leaves a sound store
// whose last commit the next run keeps.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "engine/storage/SettingsStore.h"
#include "support/SqliteCheck.h"

namespace {

namespace fs = std::filesystem;
using verdant::test::ChildProcess;

// The laid points of level 0 in the stored record (none when nothing is
// stored yet). Fails the test when the record cannot be read.
std::set<int> LaidPoints(const fs::path& dataDir) {
    const auto run = ChildProcess::Run(VERDANT_BINARY, {"--dump-save", "--data-dir", dataDir.string()}, 60);
    EXPECT_TRUE(run.exited && run.exitCode == 0) << run.err;
    std::set<int> laid;
    if (run.out.find("No stored player record") != std::string::npos) return laid;
    // With exceptions switched off, bad text gives a discarded value instead of a throw, so the
    // test fails with the dump printed and goes on with an empty set.
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << run.out;
    if (json.is_discarded()) return laid;
    const auto& levels = json["levelsData"]["levelsDDataDict"];
    // A record that has no entry for level 0 yet counts as nothing laid, not as a failure.
    if (!levels.is_object() || !levels.contains("0")) return laid;
    const auto& points = levels["0"]["pointsData"]["pointsDict"];
    if (!points.is_object()) return laid;
    // Keys are point numbers written as strings and the value says whether the point is laid:
    // {"3": true, "4": false} gives the set {3}.
    for (const auto& [key, value] : points.items())
        if (value.get<bool>()) laid.insert(std::stoi(key));
    return laid;
}

std::vector<std::string> Autoplay(const fs::path& dataDir, int frames, int seed) {
    return {"--headless", "--autoplay",         "--frames",   std::to_string(frames),
            "--seed",     std::to_string(seed), "--data-dir", dataDir.string()};
}

// An empty part is included in any set, so a first round with nothing committed passes.
bool Includes(const std::set<int>& all, const std::set<int>& part) {
    for (int p : part)
        if (!all.count(p)) return false;
    return true;
}

TEST(GrassRunBinary, AutoplayLaysGrassThatTheNextRunContinuesFrom) {
    verdant::test::ScratchDir dir;
    const auto first = ChildProcess::Run(VERDANT_BINARY, Autoplay(dir.Path(), 3000, 1), 280);
    ASSERT_TRUE(first.exited && first.exitCode == 0) << first.err;
    const std::set<int> laid = LaidPoints(dir.Path());
    EXPECT_GE(laid.size(), 10u) << "autoplay fetches rolls and lays them";
    const auto second = ChildProcess::Run(VERDANT_BINARY, Autoplay(dir.Path(), 2000, 2), 280);
    ASSERT_TRUE(second.exited && second.exitCode == 0) << second.err;
    const std::set<int> after = LaidPoints(dir.Path());
    // Sizes alone would not do: going from {1, 2, 3} to {2, 3, 4, 5} grows the set yet loses point
    // 1.
    EXPECT_TRUE(Includes(after, laid)) << "the second run keeps every point of the first";
    EXPECT_GT(after.size(), laid.size()) << "and lays more";
}

// A bounded number of kills here; tools/kill-soak.sh runs as many as asked.
TEST(GrassRunBinary, AKilledRunLeavesASoundStoreWhoseLastCommitTheNextRunKeeps) {
    verdant::test::ScratchDir dir;
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> killAfterMs(3000, 12000);
    std::set<int> committed;
    // A loaded machine may start a run too slowly for its first kills to
    // land while it lays grass: more rounds then, each allowed to lay.
    for (int round = 0; round < 3 || (committed.empty() && round < 8); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChildProcess run(VERDANT_BINARY, Autoplay(dir.Path(), 1000000, round + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        run.Signal(SIGKILL);
        const auto outcome = run.Wait(30);
        EXPECT_FALSE(outcome.exited) << "killed while running";
        const fs::path store = dir / std::string(engine::SettingsStore::FileName);
        if (round > 0 || fs::exists(store)) {
            EXPECT_EQ(verdant::test::IntegrityCheck(store), "ok");
        }
        const std::set<int> now = LaidPoints(dir.Path());
        EXPECT_TRUE(Includes(now, committed)) << "a later kill never loses an earlier commit";
        committed = now;
    }
    EXPECT_FALSE(committed.empty()) << "the runs were laying grass when killed";
    const auto next = ChildProcess::Run(VERDANT_BINARY, Autoplay(dir.Path(), 300, 9), 120);
    ASSERT_TRUE(next.exited && next.exitCode == 0) << next.err;
    EXPECT_TRUE(Includes(LaidPoints(dir.Path()), committed)) << "the next run keeps every point of the last commit";
}

}  // namespace
