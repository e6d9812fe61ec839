// --reset: a fresh game, the old one kept whole under backup keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace verdant::test {
namespace {

namespace fs = std::filesystem;

// SDL's dummy audio driver lets the game run on a machine without a sound device.
ChildProcess::Outcome RunReset(const std::vector<std::string>& args) {
    return ChildProcess::Run(VERDANT_BINARY, args, 280, {{"SDL_AUDIODRIVER", "dummy"}});
}

TEST(ResetBinary, StartsAFreshGameAndKeepsEachOldOneUnderABackupKeyItNames) {
    ScratchDir dir;
    const std::string data = (dir / "data").string();
    auto played = RunReset({"--headless", "--autoplay", "--frames", "1200", "--seed", "2", "--data-dir", data});
    ASSERT_TRUE(played.exited && played.exitCode == 0) << played.err;
    std::string oldRecord;
    {
        // The store is opened in a block of its own so that it is closed again before the game
        // opens the same file.
        auto store = engine::SettingsStore::Open(dir / "data" / "settings.sqlite3");
        ASSERT_TRUE(store) << store.Message();
        oldRecord = store.Value().GetString("saveKey");
        store.Value().SetInt("game.sound.state", 0);  // a setting, which a reset keeps
        // Committed here so that the changed setting is on disk before the resets run.
        ASSERT_TRUE(store.Value().CommitNow());
    }
    ASSERT_FALSE(oldRecord.empty());

    std::vector<std::string> backups;
    // The first reset sets the played game aside, the second the fresh game that the first one
    // made.
    for (int reset = 0; reset < 2; ++reset) {
        auto run = RunReset({"--headless", "--reset", "--frames", "2", "--seed", "2", "--data-dir", data});
        ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
        const std::string lead = "the old player record is kept under the key \"";
        const size_t at = run.out.find(lead);
        ASSERT_NE(at, std::string::npos) << run.out;
        // The key is the text between the quote that ends the lead and the next quote.
        const size_t from = at + lead.size();
        backups.push_back(run.out.substr(from, run.out.find('"', from) - from));
    }
    EXPECT_NE(backups[0], backups[1]) << "the second reset keeps the first one's fresh game apart";

    auto store = engine::SettingsStore::Open(dir / "data" / "settings.sqlite3");
    ASSERT_TRUE(store) << store.Message();
    // Read after both resets, so the second one must have left the first backup alone.
    EXPECT_EQ(store.Value().GetString(backups[0]), oldRecord) << "the old game, byte for byte";
    EXPECT_NE(store.Value().GetString("saveKey"), oldRecord) << "a fresh game in its place";
    // The fallback is 1, so a lost setting would fail here instead of passing as 0.
    EXPECT_EQ(store.Value().GetInt("game.sound.state", 1), 0);

    auto dump = RunReset({"--dump-save", "--data-dir", data});
    ASSERT_TRUE(dump.exited && dump.exitCode == 0) << dump.err;
    // A quote right after the brace would be the first key of a filled dictionary; an empty one
    // prints as {}.
    EXPECT_EQ(dump.out.find("\"pointsDict\":{\""), std::string::npos) << "no laid points in the fresh game\n"
                                                                      << dump.out;
}

}  // namespace
}  // namespace verdant::test
