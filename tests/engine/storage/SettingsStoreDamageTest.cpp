#include "engine/storage/SettingsStore.h"

#include "engine/log/LogCapture.h"
#include "support/RawDb.h"
#include "support/ScratchDir.h"
#include "support/SqliteCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using verdant::test::FileBytes;
using verdant::test::ScratchDir;

namespace fs = std::filesystem;

namespace engine {
namespace {

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A record-sized text, as the player record is stored.
const std::string progress = [] {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += static_cast<char>('A' + (i * 7) % 26);
    }
    return text;
}();

// A store holding the record and a setting, closed (everything in the file).
void MakeStore(const fs::path& file) {
    auto made = SettingsStore::Open(file);
    ASSERT_TRUE(made) << made.Message();
    made.Value().SetString("saveKey", progress);
    made.Value().SetInt("music", 1);
    ASSERT_TRUE(made.Value().CommitNow());
}

// Flips one bit of the byte at `offset` of the file.
void FlipBit(const fs::path& file, std::size_t offset, int bit) {
    std::string bytes = FileBytes(file);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ (1 << bit));
    WriteBytes(file, bytes);
}

// Where the table row of the record lies: its key is followed by its value.
std::size_t RecordRowOffset(const fs::path& file) {
    const std::string bytes = FileBytes(file);
    const std::size_t at = bytes.find("saveKey" + progress.substr(0, 16));
    EXPECT_NE(at, std::string::npos);
    return at;
}

std::size_t CountFilesStartingWith(const fs::path& dir, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(fs::directory_iterator(dir), fs::directory_iterator(), [&](const fs::directory_entry& entry) {
            const std::string name = entry.path().filename().string();
            return name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm");
        }));
}

class SettingsStoreDamageTest : public testing::Test {
protected:
    ScratchDir dir_;
    fs::path file_ = dir_ / SettingsStore::FileName;
};

// An index that lost a row passes a quick check but would make every later
// save of the key a second row that no one reads.
TEST_F(SettingsStoreDamageTest, AnIndexThatLostARowIsFoundAtOpenAndTheRowsAreCarriedOver) {
    MakeStore(file_);
    fs::resize_file(file_, fs::file_size(file_) - 1);
    {
        auto opened = SettingsStore::Open(file_);
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.Message().find("damaged"), std::string::npos) << opened.Message();
    }
    LogCapture log;
    auto opened = SettingsStore::OpenToPlay(file_);
    ASSERT_TRUE(opened) << opened.Message();
    EXPECT_EQ(opened.Value().GetString("saveKey"), progress);
    EXPECT_EQ(opened.Value().GetInt("music"), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("carried over from it"), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(CountFilesStartingWith(dir_.Path(), "settings.sqlite3.damaged-"), 1u);

    // The fresh file holds them, sound.
    opened.Value().SetString("saveKey", progress + "more");
    ASSERT_TRUE(opened.Value().CommitNow());
    { const SettingsStore closing = std::move(opened.Value()); }
    EXPECT_TRUE(verdant::test::StoreIsSound(file_));
    auto again = SettingsStore::Open(file_);
    ASSERT_TRUE(again) << again.Message();
    EXPECT_EQ(again.Value().GetString("saveKey"), progress + "more");
    EXPECT_EQ(again.Value().GetInt("music"), 1);
}

// A value changed on disk is never read as another one: two flipped bits
// fail the check (kept, not read); one is put right.
TEST_F(SettingsStoreDamageTest, ARowThatFailsItsChecksumIsNotReadAndOneFlippedBitIsPutRight) {
    MakeStore(file_);
    const std::size_t value = RecordRowOffset(file_) + 7 + 100;
    FlipBit(file_, value, 0);
    {
        LogCapture log;
        auto opened = SettingsStore::OpenToPlay(file_);
        ASSERT_TRUE(opened) << opened.Message();
        EXPECT_EQ(opened.Value().GetString("saveKey"), progress);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "key 'saveKey' had one damaged bit")) << log.Lines().size();
    }
    {
        // Written right when opened to play: nothing to put right any more.
        LogCapture log;
        auto opened = SettingsStore::Open(file_);
        ASSERT_TRUE(opened) << opened.Message();
        EXPECT_EQ(opened.Value().GetString("saveKey"), progress);
        EXPECT_TRUE(log.Lines().empty());
    }

    FlipBit(file_, RecordRowOffset(file_) + 7 + 100, 0);
    FlipBit(file_, RecordRowOffset(file_) + 7 + 200, 1);
    const std::string damagedFile = FileBytes(file_);
    LogCapture log;
    auto opened = SettingsStore::Open(file_);
    ASSERT_TRUE(opened) << opened.Message();
    SettingsStore& store = opened.Value();
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_TRUE(store.FailedCheck("saveKey"));
    EXPECT_NE(store.DescribeUnread("saveKey").value_or("").find("fails its checksum"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "key 'saveKey' fails its checksum"));
    EXPECT_EQ(store.GetInt("music"), 1);

    // Kept as it is by a commit of other keys; a copy of it reads back as
    // the damaged text, and it keeps failing wherever it is copied to.
    store.SetInt("music", 0);
    ASSERT_TRUE(store.CopyValue("saveKey", "saveKey.kept"));
    EXPECT_TRUE(store.SameValue("saveKey", "saveKey.kept"));
    ASSERT_TRUE(store.CommitNow());
    { const SettingsStore closing = std::move(store); }
    auto again = SettingsStore::Open(file_);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again.Value().FailedCheck("saveKey"));
    EXPECT_TRUE(again.Value().SameValue("saveKey", "saveKey.kept"));
    EXPECT_NE(again.Value().GetString("saveKey.kept"), progress);
    EXPECT_EQ(again.Value().GetString("saveKey.kept").size(), progress.size());
}

// A flipped bit in a key's name leaves the index and the table apart: the
// row is carried over under the name its checksum was made with.
TEST_F(SettingsStoreDamageTest, AFlippedBitInAKeyIsFoundAndPutRight) {
    MakeStore(file_);
    FlipBit(file_, RecordRowOffset(file_) + 1, 2);  // 'a' -> 'e': "seveKey"
    ASSERT_EQ(FileBytes(file_).find("saveKey" + progress.substr(0, 16)), std::string::npos);
    LogCapture log;
    auto opened = SettingsStore::OpenToPlay(file_);
    ASSERT_TRUE(opened) << opened.Message();
    EXPECT_EQ(opened.Value().GetString("saveKey"), progress);
    EXPECT_FALSE(opened.Value().HasKey("seveKey"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "carried over from it (1 put right from one damaged bit)"));
}

// Stores written before rows had checksums read as they are and get them.
TEST_F(SettingsStoreDamageTest, AStoreWithoutChecksumsReadsAndGetsThem) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode = WAL; CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, "
                               "value); PRAGMA application_id = 1448232020; PRAGMA user_version = 1; "
                               "INSERT INTO settings VALUES ('saveKey', 'old'), ('music', 1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        auto opened = SettingsStore::OpenToPlay(file_);
        ASSERT_TRUE(opened) << opened.Message();
        EXPECT_EQ(opened.Value().GetString("saveKey"), "old");
        EXPECT_EQ(opened.Value().GetInt("music"), 1);
    }
    // Now checked: a changed value shows.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "UPDATE settings SET value = 'new' WHERE key = 'saveKey'", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    auto opened = SettingsStore::Open(file_);
    ASSERT_TRUE(opened) << opened.Message();
    EXPECT_FALSE(opened.Value().HasKey("saveKey"));
    EXPECT_TRUE(opened.Value().FailedCheck("saveKey"));
    EXPECT_EQ(opened.Value().GetInt("music"), 1);
}

// Damage found by a commit while the game runs is handled as damage found
// at start: the file goes aside, what is held in memory goes into a fresh
// one, the log says so once, and later commits work.
TEST_F(SettingsStoreDamageTest, DamageFoundByACommitStartsAFreshStoreWithEverythingHeld) {
    MakeStore(file_);
    auto opened = SettingsStore::OpenToPlay(file_);
    ASSERT_TRUE(opened) << opened.Message();
    SettingsStore& store = opened.Value();
    // Another connection writes (so this one reads the file again), then
    // the table's pages are overwritten.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE settings SET value = value WHERE key = 'music'; "
                               "PRAGMA wal_checkpoint(TRUNCATE)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::string bytes = FileBytes(file_);
    ASSERT_GE(bytes.size(), 3u * 4096u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\x5a');
    WriteBytes(file_, bytes);

    LogCapture log;
    store.SetString("saveKey", progress + "later");
    EXPECT_TRUE(store.CommitNow());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("turned out damaged while the game ran"), std::string::npos)
        << log.Lines()[0].text;
    EXPECT_EQ(CountFilesStartingWith(dir_.Path(), "settings.sqlite3.damaged-"), 1u);
    store.SetInt("music", 2);
    EXPECT_TRUE(store.CommitNow());
    EXPECT_EQ(log.Lines().size(), 1u);
    { const SettingsStore closing = std::move(store); }

    EXPECT_TRUE(verdant::test::StoreIsSound(file_));
    auto again = SettingsStore::Open(file_);
    ASSERT_TRUE(again) << again.Message();
    EXPECT_EQ(again.Value().GetString("saveKey"), progress + "later");
    EXPECT_EQ(again.Value().GetInt("music"), 2);
}

}  // namespace
}  // namespace engine
