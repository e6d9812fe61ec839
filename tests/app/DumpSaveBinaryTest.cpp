/*
 * Checks what --dump-save prints and which exit status it gives for a missing, empty, valid,
 * unreadable or damaged store. Store prepares a settings database through the engine's own
 * classes, and DumpSave then runs the real binary on that folder. The order matters: the helper's
 * handle is gone before the binary opens the same file. Failures must leave standard output empty,
 * and the tests on absent and damaged data also check that the dump changes nothing on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "engine/storage/SettingsStore.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"

namespace verdant::test {

namespace {

namespace fs = std::filesystem;

ChildProcess::Outcome DumpSave(const fs::path& data) {
    return ChildProcess::Run(VERDANT_BINARY, {"--dump-save", "--data-dir", data.string()});
}

void Store(const fs::path& data, const std::function<void(engine::SettingsStore&)>& write) {
    // Does nothing when the folder is already there, as with the scratch folder itself.
    fs::create_directories(data);
    auto opened = engine::SettingsStore::Open(data / engine::SettingsStore::FileName);
    // A failed assertion leaves just this helper, before `write` is called; the test is still
    // marked as failed.
    ASSERT_TRUE(opened) << opened.Message();
    write(opened.Value());
}

}  // namespace

TEST(DumpSaveBinary, WithNothingStoredSaysSoAndCreatesNothing) {
    verdant::test::ScratchDir dir;
    const auto run = DumpSave(dir / "absent");
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("No stored player record"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "absent"));

    // Opening the store without writing gives the second case: a database that exists but holds no
    // record.
    Store(dir / "empty", [](engine::SettingsStore&) {});
    const auto empty = DumpSave(dir / "empty");
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_NE(empty.out.find("No stored player record"), std::string::npos) << empty.out;
}

TEST(DumpSaveBinary, PrintsTheStoredRecordAsJson) {
    verdant::test::ScratchDir dir;
    Store(dir.Path(), [](engine::SettingsStore& store) {
        PlayerData data;
        data.playedBefore = true;
        data.levelIndex = 1;
        data.SetMoney(2500);
        data.levelsData->AddStar(0);
        // Called for its effect: it marks level 1 as started, which the last check below looks
        // for.
        data.analyticsLevelsData->CheckToNeedSendEventLevelStarted(1);
        // The key must be the one the binary reads, the same that its error message names in the
        // next test.
        SaveExtension::Save(store, data, "saveKey");
    });
    const auto run = DumpSave(dir.Path());
    ASSERT_TRUE(run.exited) << run.err;
    // Stops here on failure, since parse would throw on output that is not JSON.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["playedBefore"], true);
    EXPECT_EQ(json["levelIndex"], 1);
    EXPECT_EQ(json["money"], 2500);
    EXPECT_EQ(json["levelsData"]["levelsDDataDict"]["0"]["starsData"]["stars"], 1);
    EXPECT_EQ(json["analyticsLevelsData"]["levelsStarted"]["1"], true);
}

TEST(DumpSaveBinary, AnUnreadableRecordIsNamedAndExitsWith1) {
    verdant::test::ScratchDir dir;
    // The percent sign is not in the Base64 alphabet, so the database opens normally and the
    // failure lies in decoding the record.
    Store(dir.Path(), [](engine::SettingsStore& store) { store.SetString("saveKey", "%%%%"); });
    const auto run = DumpSave(dir.Path());
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("verdant: the stored player record under \"saveKey\" cannot be read: not valid Base64"),
              std::string::npos)
        << run.err;
}

TEST(DumpSaveBinary, ADataFolderThatIsAFileIsAnError) {
    verdant::test::ScratchDir dir;
    const fs::path file = dir / "a-file";
    std::ofstream(file) << "not a folder";
    const auto run = DumpSave(file);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("verdant: the data folder " + file.string() + " is not a folder"), std::string::npos)
        << run.err;
}

// The game would move such a file aside; a dump only names it.
TEST(DumpSaveBinary, ADamagedSettingsFileIsNamedAndLeftWhereItIs) {
    verdant::test::ScratchDir dir;
    std::ofstream(dir / "settings.sqlite3") << "not a database";
    const auto run = DumpSave(dir.Path());
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("verdant: settings database " + (dir / "settings.sqlite3").string() +
                           ": not an SQLite database; it was left as it is"),
              std::string::npos)
        << run.err;
    // Counting by prefix also catches a renamed copy or a companion file such as SQLite's
    // "-journal" or "-wal".
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().starts_with("settings.sqlite3")) ++files;
    EXPECT_EQ(files, 1u) << "nothing moved, nothing made beside it";
}

TEST(DumpSaveBinary, TakesNoValue) {
    const auto run = ChildProcess::Run(VERDANT_BINARY, {"--dump-save=yes"});
    // Status 2 marks a wrong command line, apart from the 1 that the tests above expect for data
    // that cannot be read.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--dump-save takes no value"), std::string::npos) << run.err;
}

}  // namespace verdant::test
