/*
 * Checks saving and loading the player record under a key in the settings store, above all what
 * happens when the stored value cannot be used. The fixture keeps one store open on a scratch
 * directory and can close and reopen it, so that checks cover what reached the disk. An unreadable
 * value is expected to move to a backup key named after the time, with one error line, while the
 * caller's fallback object is returned. A copy of the last record read well stands in when the
 * record is damaged or missing. Raw SQL prepares the states that the store itself would not write.
 */
#include "framework/SaveExtension.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fmt/format.h>
#include <optional>
#include <sqlite3.h>

#include "engine/log/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/SqliteCheck.h"
#include "framework/PlayerDataCodec.h"

using verdant::test::ScratchDir;

namespace {

// Whole seconds, the unit used in the backup keys that FindBackup tries.
int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SaveExtensionTest : public testing::Test {
protected:
    // Opening goes through a void method because Reopen uses ASSERT_TRUE, which cannot be used in
    // a constructor.
    SaveExtensionTest() { Reopen(); }

    engine::SettingsStore& Store() { return *store; }

    // Closes the store (committing) and opens it again from disk.
    void Reopen() {
        // The old store must close before Open runs. Without this, Open would read the file while
        // the previous store still held it and perhaps had changes to write.
        store.reset();
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        ASSERT_TRUE(opened) << opened.Message();
        store.emplace(std::move(opened.Value()));
    }

    // The backup key made between `from` and now, if any.
    std::optional<std::string> FindBackup(std::string_view key, int64_t from) {
        // The test cannot know in which second Load made the backup, so it tries each one from the
        // time noted before the call up to now.
        for (int64_t t = from; t <= UnixNow(); ++t) {
            const std::string candidate = fmt::format("{}.unreadable.{}", key, t);
            // Either answer counts, so that a backup holding a blob or a null is found as well as
            // one holding text.
            if (store->HasKey(candidate) || store->DescribeUnread(candidate)) return candidate;
        }
        return std::nullopt;
    }

    // Runs SQL on the database file with a connection of its own (the store
    // is closed meanwhile), then opens the store again.
    void WriteRaw(const std::string& sql) {
        store.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / engine::SettingsStore::FileName).c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        // SQLite allocates the message, so SQLite must free it; a null pointer is accepted when
        // there was no error.
        sqlite3_free(message);
        // Comes after the SQL so that the new rows are covered. The damaged case of the last test
        // leaves this step out and gets a checksum error instead.
        verdant::test::SignRows(db);
        sqlite3_close(db);
        Reopen();
    }

    // typeof(value) and value as text of a row on disk; "<none>" when absent.
    std::string RawRow(const std::string& key) {
        sqlite3* db = nullptr;
        // Reads what is on disk through a read-only connection of its own, so a caller must first
        // have the store commit, as Reopen does.
        EXPECT_EQ(sqlite3_open_v2((dir / engine::SettingsStore::FileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // quote turns a null into the text NULL, so the joined result is null:NULL and not itself
        // null. It also writes a blob as hex, as in blob:X'0102FF'.
        sqlite3_prepare_v2(db, "SELECT typeof(value) || ':' || quote(value) FROM settings WHERE key = ?1", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string row = "<none>";
        // The text belongs to the statement, so it is copied into row before the statement is
        // finalized.
        if (sqlite3_step(statement) == SQLITE_ROW)
            row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return row;
    }

    verdant::test::ScratchDir dir;
    std::optional<engine::SettingsStore> store;
};

TEST_F(SaveExtensionTest, AMissingKeyGivesTheDefaultObjectUnchanged) {
    auto fallback = std::make_shared<PlayerData>();
    fallback->levelIndex = 4;
    engine::LogCapture log;
    const std::shared_ptr<PlayerData> loaded = SaveExtension::Load(Store(), "saveKey", fallback);
    // Compares pointers: the very object passed in must come back, not an equal copy.
    EXPECT_EQ(loaded, fallback);
    EXPECT_EQ(loaded->levelIndex, 4);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Store().HasKey("saveKey"));
}

TEST_F(SaveExtensionTest, SaveThenLoadGivesTheRecordBackAlsoAfterReopening) {
    PlayerData data;
    data.SetMoney(4200);
    data.levelIndex = 2;
    data.levelsData->SetPointStatus(2, 11, true);
    data.levelsData->AddStar(2);
    SaveExtension::Save(Store(), data, "saveKey");
    // The stored text must be exactly the encoded record, with nothing added by Save.
    EXPECT_EQ(Store().GetString("saveKey"), SavedText::Encode(data));
    Reopen();
    const auto loaded = SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>());
    EXPECT_EQ(loaded->GetMoney(), 4200);
    EXPECT_EQ(loaded->levelIndex, 2);
    EXPECT_TRUE(loaded->levelsData->GetPointsData(2).GetPointData(11));
    EXPECT_EQ(loaded->levelsData->GetStars(2), 1);

    data.SetMoney(10);
    SaveExtension::Save(Store(), data, "saveKey");  // replaces the earlier value
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>())->GetMoney(), 10);
}

TEST_F(SaveExtensionTest, AnUnreadableValueIsBackedUpLoggedOnceAndSurvivesTheNextSave) {
    // The values go wrong at different stages of reading, yet all must end in the same backup, log
    // line and fallback.
    const std::string corrupt[] = {
        "definitely not base64",
        Base64::Encode("\x92\x01\x02"),                          // valid msgpack, not a record
        Base64::Encode(std::string("\x81\xa7version\x05", 10)),  // from a newer build
    };
    for (const std::string& old : corrupt) {
        // Also removes the backups of the round before. Rounds can fall within the same second,
        // and FindBackup could otherwise return an old one.
        Store().DeleteAll();
        Store().SetString("saveKey", old);
        // Taken before Load, so the second used in the backup key cannot be earlier than the
        // search's start.
        const int64_t before = UnixNow();
        auto fallback = std::make_shared<PlayerData>();
        std::shared_ptr<PlayerData> loaded;
        engine::LogCapture log;
        loaded = SaveExtension::Load(Store(), "saveKey", fallback);
        EXPECT_EQ(loaded, fallback) << old;

        const std::optional<std::string> backup = FindBackup("saveKey", before);
        ASSERT_TRUE(backup.has_value()) << old;
        EXPECT_EQ(Store().GetString(*backup), old);
        // Copied before the save and reopen below, so the count of one covers loading alone.
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << old;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_NE(lines[0].text.find("\"saveKey\""), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("\"" + *backup + "\""), std::string::npos) << lines[0].text;

        // loaded is the fallback object here. Saving it overwrites the unreadable text, which from
        // then on exists only under the backup key.
        loaded->SetMoney(99);
        SaveExtension::Save(Store(), *loaded, "saveKey");
        Reopen();
        EXPECT_EQ(Store().GetString(*backup), old);
        EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>())->GetMoney(), 99);
    }
}

TEST_F(SaveExtensionTest, AnIntegerUnderTheKeyIsUnreadableAndKeptAsAnInteger) {
    Store().SetInt("saveKey", 17);
    const int64_t before = UnixNow();
    engine::LogCapture log;
    const auto fallback = std::make_shared<PlayerData>();
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", fallback), fallback);
    const auto backup = FindBackup("saveKey", before);
    ASSERT_TRUE(backup.has_value());
    // The default of -1 differs from 17, so a missing backup could not pass for a kept one.
    EXPECT_EQ(Store().GetInt(*backup, -1), 17);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "integer 17"));
}

TEST_F(SaveExtensionTest, AValueOfATypeTheStoreDoesNotReadIsKeptUnderTheBackupKey) {
    // One row for each kind of value, with the form it must still have on disk after being moved
    // to the backup key.
    struct Case {
        const char* sql;      // the stored value
        const char* onDisk;   // typeof || ':' || quote of it
        const char* problem;  // in the error line
    };
    const Case cases[] = {
        {"x'0102ff'", "blob:X'0102FF'", "it holds a blob of 3 bytes, not text"},
        {"5000000000", "integer:5000000000", "it holds the integer 5000000000, beyond 32 bits, not text"},
        {"2.5", "real:2.5", "it holds the real 2.5, not text"},
        {"NULL", "null:NULL", "it holds a null, not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Store().DeleteAll();
        Reopen();
        WriteRaw(std::string("INSERT INTO settings (key, value) VALUES ('saveKey', ") + c.sql + ")");
        const int64_t before = UnixNow();
        engine::LogCapture log;
        const auto fallback = std::make_shared<PlayerData>();
        const auto loaded = SaveExtension::Load(Store(), "saveKey", fallback);
        EXPECT_EQ(loaded, fallback);
        const std::optional<std::string> backup = FindBackup("saveKey", before);
        ASSERT_TRUE(backup.has_value());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.problem));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"" + *backup + "\""));

        // The next save replaces "saveKey"; the backup is what was there, of its own type.
        loaded->SetMoney(5);
        SaveExtension::Save(Store(), *loaded, "saveKey");
        Reopen();
        // Read with SQL because the store has no reading for these types. The Reopen above has
        // committed the backup, so this connection can see it.
        EXPECT_EQ(RawRow(*backup), c.onDisk);
        EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>())->GetMoney(), 5);
    }
}

TEST_F(SaveExtensionTest, AnUnreadableValueIsBackedUpOnceWhateverTheStartsBetween) {
    // A start some time ago kept it; nothing has saved over it since.
    Store().SetString("saveKey", "still unreadable");
    // This backup already holds the same text as the record, so Load should reuse it. The one
    // under 900 holds other text and must be neither reused nor replaced.
    Store().SetString("saveKey.unreadable.1000", "still unreadable");
    Store().SetString("saveKey.unreadable.900", "an older, other one");
    engine::LogCapture log;
    const auto fallback = std::make_shared<PlayerData>();
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", fallback), fallback);
    // Still two keys, so no third backup was made. The order is that of text, not of numbers: 1000
    // comes before 900 because 1 sorts before 9.
    EXPECT_EQ(Store().KeysStartingWith("saveKey.unreadable."),
              (std::vector<std::string>{"saveKey.unreadable.1000", "saveKey.unreadable.900"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    // Even when no new backup is made, the error line has to name the key where the value is kept.
    EXPECT_NE(log.Lines()[0].text.find("\"saveKey.unreadable.1000\""), std::string::npos) << log.Lines()[0].text;

    // The same for a value the store does not read, across reopening.
    WriteRaw(
        "DELETE FROM settings; INSERT INTO settings (key, value) VALUES ('saveKey', x'00'), ('saveKey.unreadable.7', "
        "x'00')");
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", fallback), fallback);
    // Reopening shows that the reuse also holds for what is on disk, not just for the store in
    // memory.
    Reopen();
    EXPECT_EQ(Store().KeysStartingWith("saveKey.unreadable."), std::vector<std::string>{"saveKey.unreadable.7"});
}

TEST_F(SaveExtensionTest, ASecondUnreadableValueInTheSameSecondGetsItsOwnBackup) {
    Store().SetString("saveKey.unreadable.1000", "an earlier one");
    Store().SetString("saveKey", "another");
    // The time is passed in, so the clash needs no waiting on the clock. Key 1000 is taken by
    // different text, so the suffix .1 is added.
    EXPECT_EQ(SaveExtension::BackupKey(Store(), "saveKey", 1000), "saveKey.unreadable.1000.1");
    Store().SetString("saveKey.unreadable.1000.1", "another");  // the same text again: reuse it
    EXPECT_EQ(SaveExtension::BackupKey(Store(), "saveKey", 1000), "saveKey.unreadable.1000.1");
    // Nothing is stored for second 1001, so that key is free and needs no suffix.
    EXPECT_EQ(SaveExtension::BackupKey(Store(), "saveKey", 1001), "saveKey.unreadable.1001");
}

TEST_F(SaveExtensionTest, TheShortFormsUseTheCurrentEnginesStore) {
    engine::Engine engine;
    engine::LogCapture log;
    PlayerData data;
    data.levelIndex = 6;
    SaveExtension::Save(data, "saveKey");  // no store set yet: logged, nothing written
    EXPECT_FALSE(Store().HasKey("saveKey"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No stored-settings store is set on the engine: \"saveKey\""));
    auto fallback = std::make_shared<PlayerData>();
    // With no store set, loading hands back the fallback, just as for a missing key.
    EXPECT_EQ(SaveExtension::Load("saveKey", fallback), fallback);

    // The engine is given a pointer to the fixture's store, which outlives this local engine.
    engine.SetSettings(&Store());
    SaveExtension::Save(data, "saveKey");
    EXPECT_EQ(Store().GetString("saveKey"), SavedText::Encode(data));
    EXPECT_EQ(SaveExtension::Load("saveKey", fallback)->levelIndex, 6);
}

}  // namespace

namespace {

// One damaged write never costs the whole game: the record read well at the
// last start is there to fall back on, whether the record is damaged on disk
// (it fails the store's checksum), unreadable, or gone.
TEST_F(SaveExtensionTest, TheLastGoodCopyStandsInForADamagedOrMissingRecord) {
    PlayerData played;
    played.SetMoney(40);
    SaveExtension::Save(Store(), played, "saveKey");
    // This load is what makes the last good copy, at 40. The save of 90 that follows is not loaded
    // before the damage, so the copy stays at 40.
    ASSERT_EQ(SaveExtension::Load(Store(), "saveKey", std::make_shared<PlayerData>())->GetMoney(), 40);
    played.SetMoney(90);
    SaveExtension::Save(Store(), played, "saveKey");  // a save after the copy was made
    Reopen();

    struct Case {
        const char* name;
        const char* sql;      // what happens to the record on disk
        const char* problem;  // in the error line
    };
    // The first statement swaps the leading character for x and keeps the length, so the row is
    // still text but no longer matches its checksum.
    const Case cases[] = {
        {"damaged", "UPDATE settings SET value = 'x' || substr(value, 2) WHERE key = 'saveKey'", "fails its checksum"},
        {"gone", "DELETE FROM settings WHERE key = 'saveKey'", "it is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the record of 90 back, since the round before left it damaged or deleted.
        Store().SetString("saveKey", SavedText::Encode(played));
        Reopen();
        store.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / engine::SettingsStore::FileName).c_str(), &db), SQLITE_OK);
        // Run directly and not through WriteRaw, whose SignRows step would hide the damage from
        // the checksum.
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        Reopen();
        engine::LogCapture log;
        const auto fallback = std::make_shared<PlayerData>();
        const auto loaded = SaveExtension::Load(Store(), "saveKey", fallback);
        // A different object from the fallback shows that the record was read from the copy. The
        // 40 below confirms it, as the fallback would give 0 and the latest save 90.
        EXPECT_NE(loaded, fallback);
        EXPECT_EQ(loaded->GetMoney(), 40);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(c.problem), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("\"saveKey.lastGood\""), std::string::npos) << log.Lines()[0].text;
    }

    // Nothing at all is a first start, and says nothing.
    Store().DeleteAll();
    engine::LogCapture log;
    const auto fallback = std::make_shared<PlayerData>();
    // DeleteAll removed the last good copy together with the record, so nothing is left to stand
    // in and the fallback itself returns.
    EXPECT_EQ(SaveExtension::Load(Store(), "saveKey", fallback), fallback);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
