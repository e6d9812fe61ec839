#include "engine/storage/SettingsStore.h"

#include "engine/log/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/SqliteCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using verdant::test::ScratchDir;

namespace fs = std::filesystem;

namespace engine {
namespace {

// A connection of its own to look at what is really on disk.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
        }
        sqlite3_free(message);
    }

    // (typeof(value), value as text) of the stored row, if any.
    std::optional<std::pair<std::string, std::string>> Row(std::string_view key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT typeof(value), CAST(value AS BLOB) FROM settings WHERE key = ?1", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<std::pair<std::string, std::string>> row;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const auto* value = static_cast<const char*>(sqlite3_column_blob(statement, 1));
            row.emplace(type, std::string(value != nullptr ? value : "",
                                          static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
        }
        sqlite3_finalize(statement);
        return row;
    }

    // Gives the rows put there by hand the checksums the store writes.
    void Sign() { verdant::test::SignRows(db_); }

    // Every row of a one-column query, as text.
    std::vector<std::string> Column(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::vector<std::string> out;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out.emplace_back(text != nullptr ? text : "");
        }
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SettingsStoreTest : public testing::Test {
protected:
    SettingsStore OpenStore() {
        auto opened = SettingsStore::Open(file_);
        EXPECT_TRUE(opened) << opened.Message();
        if (!opened) {
            std::abort();
        }
        return std::move(opened.Value());
    }

    ScratchDir dir_;
    fs::path file_ = dir_ / SettingsStore::FileName;
};

TEST_F(SettingsStoreTest, TextAndIntegersKeepTheirTypesOnDisk) {
    const std::vector<std::pair<std::string, std::string>> texts{
        {"saveKey", "AAECAwQ="},
        {"empty", ""},
        {"digits", "123"},
        {"quotes", "it's \"quoted\""},
        {"'); DROP TABLE settings; --", "'; DELETE FROM settings; --"},
        {"", "empty key"},
        {"ключ", "ünïcödé ✓"},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
    };
    const std::vector<std::pair<std::string, int>> ints{
        {"game.sound.state", 1}, {"game.haptic.state", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    {
        SettingsStore store = OpenStore();
        for (const auto& [key, value] : texts) {
            store.SetString(key, value);
        }
        for (const auto& [key, value] : ints) {
            store.SetInt(key, value);
        }
        ASSERT_TRUE(store.CommitNow());
    }

    RawDb raw(file_);
    EXPECT_EQ(raw.Column("SELECT count(*) FROM settings"),
              std::vector<std::string>{std::to_string(texts.size() + ints.size())});
    for (const auto& [key, value] : texts) {
        EXPECT_EQ(raw.Row(key), std::make_pair(std::string("text"), value)) << key;
    }
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(raw.Row(key), std::make_pair(std::string("integer"), std::to_string(value))) << key;
    }

    SettingsStore reopened = OpenStore();
    for (const auto& [key, value] : texts) {
        EXPECT_TRUE(reopened.HasKey(key));
        EXPECT_EQ(reopened.GetString(key, "default"), value) << key;
    }
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(reopened.GetInt(key, 42), value) << key;
    }
}

TEST_F(SettingsStoreTest, GettersGiveTheDefaultForAbsentKeysAndOtherTypes) {
    SettingsStore store = OpenStore();
    store.SetString("text", "5");
    store.SetInt("number", 5);
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetString("missing", "none"), "none");
    EXPECT_EQ(store.GetInt("missing", 1), 1);
    EXPECT_EQ(store.GetInt("text", 7), 7);
    EXPECT_EQ(store.GetString("number", "d"), "d");

    // A set replaces a value of the other type, in memory and on disk.
    store.SetString("number", "now text");
    ASSERT_TRUE(store.CommitNow());
    EXPECT_EQ(store.GetString("number"), "now text");
    EXPECT_EQ(store.GetInt("number", -9), -9);
    EXPECT_EQ(RawDb(file_).Row("number"), std::make_pair(std::string("text"), std::string("now text")));
}

TEST_F(SettingsStoreTest, ChangesAreVisibleAtOnceAndReachDiskOnCommit) {
    SettingsStore store = OpenStore();
    RawDb raw(file_);

    store.SetString("saveKey", "first");
    store.SetInt("TutorialStep", 3);
    EXPECT_EQ(store.GetString("saveKey"), "first");
    EXPECT_EQ(store.GetInt("TutorialStep"), 3);
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_FALSE(raw.Row("saveKey"));

    EXPECT_TRUE(store.CommitIfDue(10.0));
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(raw.Row("saveKey"), std::make_pair(std::string("text"), std::string("first")));
    EXPECT_TRUE(raw.Row("TutorialStep"));

    store.DeleteKey("saveKey");
    EXPECT_FALSE(store.HasKey("saveKey"));
    EXPECT_TRUE(raw.Row("saveKey"));
    ASSERT_TRUE(store.CommitNow());
    EXPECT_FALSE(raw.Row("saveKey"));
    EXPECT_TRUE(raw.Row("TutorialStep"));
}

TEST_F(SettingsStoreTest, ThousandSavesInASecondMakeFourCommits) {
    SettingsStore store = OpenStore();
    RawDb raw(file_);
    std::vector<int> committedAt;
    for (int i = 0; i < 1000; ++i) {
        store.SetInt("counter", i);
        if (store.CommitIfDue(i / 1000.0)) {
            committedAt.push_back(i);
        }
    }
    EXPECT_EQ(committedAt, (std::vector<int>{0, 250, 500, 750}));
    EXPECT_EQ(store.CommitCount(), 4u);
    EXPECT_EQ(raw.Row("counter"), std::make_pair(std::string("integer"), std::string("750")));

    EXPECT_TRUE(store.CommitIfDue(1.0));
    EXPECT_EQ(raw.Row("counter"), std::make_pair(std::string("integer"), std::string("999")));

    // Nothing pending: nothing to commit, whatever the time.
    EXPECT_FALSE(store.CommitIfDue(5.0));
    EXPECT_EQ(store.CommitCount(), 5u);

    // Setting a value it already holds changes nothing.
    store.SetInt("counter", 999);
    EXPECT_FALSE(store.HasPendingChanges());

    // A clock that went back is due at once.
    store.SetInt("counter", 1);
    EXPECT_TRUE(store.CommitIfDue(0.5));
}

TEST_F(SettingsStoreTest, CommitNowIgnoresTheThrottle) {
    SettingsStore store = OpenStore();
    store.SetInt("a", 1);
    EXPECT_TRUE(store.CommitIfDue(0.0));
    store.SetInt("a", 2);
    EXPECT_FALSE(store.CommitIfDue(0.1));
    EXPECT_TRUE(store.CommitNow());
    EXPECT_EQ(store.CommitCount(), 2u);
    EXPECT_EQ(RawDb(file_).Row("a"), std::make_pair(std::string("integer"), std::string("2")));

    EXPECT_TRUE(store.CommitNow());
    EXPECT_EQ(store.CommitCount(), 2u);
}

TEST_F(SettingsStoreTest, AFailedCommitKeepsTheChangesForTheNextOne) {
    SettingsStore store = OpenStore();
    RawDb other(file_);
    other.Exec("BEGIN IMMEDIATE");  // holds the write lock, as an sqlite3 shell could
    store.SetString("saveKey", "pending");
    {
        LogCapture capture;
        EXPECT_FALSE(store.CommitNow());
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "commit failed"));
        // Still failing: not logged again.
        EXPECT_FALSE(store.CommitIfDue(100.0));
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetString("saveKey"), "pending");
    EXPECT_EQ(store.CommitCount(), 0u);

    other.Exec("COMMIT");
    LogCapture capture;
    EXPECT_TRUE(store.CommitNow());
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "commit works again"));
    EXPECT_EQ(other.Row("saveKey"), std::make_pair(std::string("text"), std::string("pending")));
}

TEST_F(SettingsStoreTest, ClosingCommitsWhatIsPending) {
    {
        SettingsStore store = OpenStore();
        store.SetString("saveKey", "kept");
        SettingsStore moved = std::move(store);
        moved.SetInt("later", 8);
    }
    // The last connection checkpointed on close: everything is in the file.
    EXPECT_FALSE(fs::exists(file_.string() + "-wal"));
    RawDb raw(file_);
    EXPECT_EQ(raw.Row("saveKey"), std::make_pair(std::string("text"), std::string("kept")));
    EXPECT_EQ(raw.Row("later"), std::make_pair(std::string("integer"), std::string("8")));
}

TEST_F(SettingsStoreTest, OpeningAStoreWritesNothing) {
    {
        SettingsStore store = OpenStore();
        store.SetInt("a", 1);
    }
    const std::string before = FileBytes(file_);
    {
        SettingsStore store = OpenStore();
        EXPECT_EQ(store.GetInt("a"), 1);
    }
    EXPECT_EQ(FileBytes(file_), before);
}

TEST_F(SettingsStoreTest, ValuesOfOtherTypesAreKeptButNotRead) {
    {
        SettingsStore store = OpenStore();
        store.SetInt("ours", 1);
        ASSERT_TRUE(store.CommitNow());
    }
    {
        RawDb raw(file_);
        raw.Exec(
            "INSERT INTO settings (key, value) VALUES ('real', 1.5), ('blob', x'0102'), ('null', NULL), "
            "('big', 5000000000)");
        raw.Sign();
    }
    LogCapture capture;
    SettingsStore store = OpenStore();
    for (const char* key : {"real", "blob", "null", "big"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("key '") + key + "'")) << key;
    }
    EXPECT_EQ(store.GetInt("big", -1), -1);
    store.SetInt("ours", 2);
    store.SetInt("real", 3);
    ASSERT_TRUE(store.CommitNow());

    RawDb raw(file_);
    EXPECT_EQ(raw.Row("real"), std::make_pair(std::string("integer"), std::string("3")));
    EXPECT_EQ(raw.Row("big"), std::make_pair(std::string("integer"), std::string("5000000000")));
    EXPECT_EQ(raw.Row("blob")->first, "blob");
    EXPECT_EQ(raw.Row("null")->first, "null");

    // DeleteKey and DeleteAll reach keys the store does not read.
    store.DeleteKey("big");
    ASSERT_TRUE(store.CommitNow());
    EXPECT_FALSE(raw.Row("big"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("ours"));
    store.SetInt("after", 1);
    ASSERT_TRUE(store.CommitNow());
    EXPECT_EQ(raw.Column("SELECT key FROM settings"), std::vector<std::string>{"after"});
}

TEST_F(SettingsStoreTest, ValuesOfOtherTypesCanBeDescribedCopiedAndCompared) {
    { SettingsStore store = OpenStore(); }
    {
        RawDb raw(file_);
        raw.Exec(
            "INSERT INTO settings (key, value) VALUES ('real', 1.5), ('blob', x'0102'), ('empty', x''), "
            "('null', NULL), ('big', -5000000000), ('text', 'abc'), ('number', 7)");
        raw.Sign();
    }
    SettingsStore store = OpenStore();
    const std::pair<const char*, const char*> described[] = {
        {"real", "the real 1.5"},
        {"blob", "a blob of 2 bytes"},
        {"empty", "a blob of 0 bytes"},
        {"null", "a null"},
        {"big", "the integer -5000000000, beyond 32 bits"},
    };
    for (const auto& [key, text] : described) {
        EXPECT_EQ(store.DescribeUnread(key), std::optional<std::string>(text)) << key;
        EXPECT_TRUE(store.CopyValue(key, std::string(key) + ".copy")) << key;
        EXPECT_TRUE(store.SameValue(key, std::string(key) + ".copy")) << key;
        EXPECT_FALSE(store.HasKey(std::string(key) + ".copy")) << key;
    }
    EXPECT_FALSE(store.DescribeUnread("text"));
    EXPECT_FALSE(store.DescribeUnread("absent"));
    EXPECT_TRUE(store.CopyValue("text", "blob.copy"));  // replaces the copied blob
    EXPECT_EQ(store.GetString("blob.copy"), "abc");
    EXPECT_FALSE(store.DescribeUnread("blob.copy"));
    EXPECT_TRUE(store.CopyValue("number", "number.copy"));
    EXPECT_FALSE(store.CopyValue("absent", "absent.copy"));
    EXPECT_FALSE(store.HasPendingChanges() && store.HasKey("absent.copy"));

    EXPECT_TRUE(store.SameValue("number", "number.copy"));
    EXPECT_FALSE(store.SameValue("blob", "empty"));
    EXPECT_FALSE(store.SameValue("number", "text"));
    EXPECT_FALSE(store.SameValue("absent", "absent"));
    EXPECT_EQ(store.KeysStartingWith("b"), (std::vector<std::string>{"big", "big.copy", "blob", "blob.copy"}));
    ASSERT_TRUE(store.CommitNow());

    RawDb raw(file_);
    EXPECT_EQ(
        raw.Column("SELECT typeof(value) || ':' || quote(value) FROM settings WHERE key LIKE '%.copy' ORDER BY key"),
        (std::vector<std::string>{"integer:-5000000000", "text:'abc'", "blob:X''", "null:NULL", "integer:7",
                                  "real:1.5"}));

    // A set or a delete replaces a value of another type like any other.
    store.SetString("real.copy", "now text");
    store.DeleteKey("null.copy");
    EXPECT_FALSE(store.DescribeUnread("real.copy"));
    EXPECT_FALSE(store.DescribeUnread("null.copy"));
    ASSERT_TRUE(store.CommitNow());
    EXPECT_EQ(raw.Row("real.copy"), std::make_pair(std::string("text"), std::string("now text")));
    EXPECT_FALSE(raw.Row("null.copy"));
}

TEST_F(SettingsStoreTest, NewerSchemaIsRefused) {
    { SettingsStore store = OpenStore(); }
    RawDb(file_).Exec("PRAGMA user_version = 3");
    const std::string before = FileBytes(file_);
    auto opened = SettingsStore::Open(file_);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.Message().find("newer version"), std::string::npos) << opened.Message();
    EXPECT_EQ(FileBytes(file_), before);
}

// A settings file written with many pages, then cut short.
void WriteTruncatedStore(const fs::path& file) {
    {
        auto opened = SettingsStore::Open(file);
        ASSERT_TRUE(opened);
        for (int i = 0; i < 200; ++i) {
            opened.Value().SetString("key" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
        }
        ASSERT_TRUE(opened.Value().CommitNow());
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

struct BadFileCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* expected;                       // part of the error
    const char* relative = "settings.sqlite3";  // where the file is, in a fresh folder
    // What OpenToPlay does with it: moved aside under this label, or (empty)
    // refused like Open.
    const char* movedAs = "";
};

class SettingsStoreBadFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(SettingsStoreBadFileTest, IsRefusedByNameAndLeftAlone) {
    ScratchDir dir;
    const fs::path file = dir / GetParam().relative;
    GetParam().make(file);
    const bool isFile = fs::is_regular_file(file);
    const std::string before = isFile ? FileBytes(file) : std::string();

    auto opened = SettingsStore::Open(file);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.Message().find(file.string()), std::string::npos) << opened.Message();
    EXPECT_NE(opened.Message().find(GetParam().expected), std::string::npos) << opened.Message();
    if (isFile) {
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        EXPECT_FALSE(fs::exists(file.string() + "-journal"));
    }
}

// The files in `dir` whose names begin with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    if (!fs::is_directory(dir)) {
        return found;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The game plays on: a damaged or foreign file is kept under a name that says
// so and when, and a fresh store takes its place; anything else is refused.
TEST_P(SettingsStoreBadFileTest, OpenToPlayMovesADamagedOrForeignFileAsideAndStartsAfresh) {
    ScratchDir dir;
    const fs::path file = dir / GetParam().relative;
    GetParam().make(file);
    const bool isFile = fs::is_regular_file(file);
    const std::string before = isFile ? FileBytes(file) : std::string();
    const std::string label = GetParam().movedAs;

    LogCapture log;
    auto opened = SettingsStore::OpenToPlay(file);
    if (label.empty()) {
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.Message().find(GetParam().expected), std::string::npos) << opened.Message();
        if (isFile) {
            EXPECT_EQ(FileBytes(file), before);
        }
        EXPECT_EQ(FilesStartingWith(file.parent_path(), "settings.sqlite3.").size(), 0u);
        return;
    }
    ASSERT_TRUE(opened) << opened.Message();
    std::vector<fs::path> aside = FilesStartingWith(dir.Path(), "settings.sqlite3." + label + "-");
    std::erase_if(
        aside, [](const fs::path& path) { return path.string().ends_with("-wal") || path.string().ends_with("-shm"); });
    ASSERT_EQ(aside.size(), 1u);
    // settings.sqlite3.<label>-YYYYMMDDTHHMMSSZ
    const std::string stamp = aside[0].filename().string().substr(("settings.sqlite3." + label + "-").size());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    EXPECT_TRUE(stamp.size() == 16 && stamp[8] == 'T' && stamp[15] == 'Z' &&
                std::all_of(stamp.begin(), stamp.begin() + 8, digit) &&
                std::all_of(stamp.begin() + 9, stamp.begin() + 15, digit))
        << aside[0];
    EXPECT_EQ(FileBytes(aside[0]), before) << "kept as it was";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(GetParam().expected), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("moved to " + aside[0].string()), std::string::npos) << log.Lines()[0].text;

    // A fresh, working store.
    EXPECT_FALSE(opened.Value().HasKey("key0"));
    opened.Value().SetString("after", "fresh");
    ASSERT_TRUE(opened.Value().CommitNow());
    { const SettingsStore closing = std::move(opened.Value()); }
    auto again = SettingsStore::Open(file);
    ASSERT_TRUE(again) << again.Message();
    EXPECT_EQ(again.Value().GetString("after"), "fresh");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreBadFileTest,
    testing::Values(BadFileCase{"Text",
                                [](const fs::path& f) {
                                    std::ofstream(f) << "this is a saved game from some other time, not a database\n";
                                },
                                "not an SQLite database", "settings.sqlite3", "damaged"},
                    BadFileCase{"Bytes",
                                [](const fs::path& f) {
                                    std::ofstream out(f, std::ios::binary);
                                    for (int i = 0; i < 8192; ++i) {
                                        out.put(static_cast<char>((i * 7919) & 0xff));
                                    }
                                },
                                "not an SQLite database", "settings.sqlite3", "damaged"},
                    BadFileCase{"OtherProgram",
                                [](const fs::path& f) {
                                    RawDb(f).Exec("CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('ann')");
                                },
                                "another program", "settings.sqlite3", "foreign"},
                    BadFileCase{"Truncated", WriteTruncatedStore, "damaged", "settings.sqlite3", "damaged"},
                    BadFileCase{"NewerSchema",
                                [](const fs::path& f) {
                                    { auto made = SettingsStore::Open(f); }
                                    RawDb(f).Exec("PRAGMA user_version = 3");
                                },
                                "made by a newer version of Verdant"},
                    BadFileCase{"Folder", [](const fs::path& f) { fs::create_directory(f); },
                                "it is a folder, not a file"},
                    BadFileCase{"MissingFolder", [](const fs::path&) {}, "cannot open", "missing/settings.sqlite3"}),
    [](const testing::TestParamInfo<BadFileCase>& param) { return std::string(param.param.name); });

// The log and its index beside a damaged file belong to it: they go with it,
// so the fresh store never reads them, and a second move in the same second
// gets a name of its own.
TEST(SettingsStoreMoveAside, TheWalAndShmGoWithTheFileUnderNamesOfTheirOwn) {
    ScratchDir dir;
    const fs::path file = dir / SettingsStore::FileName;
    std::vector<fs::path> moved;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::ofstream(file) << "garbage " << round;
        std::ofstream(file.string() + "-wal") << "its log " << round;
        std::ofstream(file.string() + "-shm") << "its index " << round;
        LogCapture log;
        auto opened = SettingsStore::OpenToPlay(file);
        ASSERT_TRUE(opened) << opened.Message();
        const std::vector<fs::path> all = FilesStartingWith(dir.Path(), "settings.sqlite3.damaged-");
        std::vector<fs::path> mains;
        for (const fs::path& path : all) {
            if (!path.string().ends_with("-wal") && !path.string().ends_with("-shm")) {
                mains.push_back(path);
            }
        }
        ASSERT_EQ(mains.size(), static_cast<std::size_t>(round + 1));
        const auto fresh = std::find_if(mains.begin(), mains.end(), [&](const fs::path& path) {
            return std::find(moved.begin(), moved.end(), path) == moved.end();
        });
        ASSERT_NE(fresh, mains.end());
        moved.push_back(*fresh);
        EXPECT_EQ(FileBytes(*fresh), "garbage " + std::to_string(round));
        EXPECT_EQ(FileBytes(fresh->string() + "-wal"), "its log " + std::to_string(round));
        // The -shm is only an index of the log, which SQLite rebuilds when it looks.
        EXPECT_TRUE(fs::exists(fresh->string() + "-shm"));
        EXPECT_EQ(all.size(), mains.size() * 3);
        opened.Value().SetInt("round", round);
        ASSERT_TRUE(opened.Value().CommitNow());
        { const SettingsStore closing = std::move(opened.Value()); }
        ASSERT_TRUE(fs::exists(file));
        RawDb raw(file);
        EXPECT_EQ(raw.Row("round"), std::make_pair(std::string("integer"), std::to_string(round)));
        EXPECT_EQ(raw.Column("SELECT count(*) FROM settings"), std::vector<std::string>{"1"});
    }
    EXPECT_NE(moved[0], moved[1]);
    // --dump-save opens with Open, which moves nothing.
    std::ofstream(file) << "garbage again";
    EXPECT_FALSE(SettingsStore::Open(file));
    EXPECT_EQ(FileBytes(file), "garbage again");
}

// Runs `body` in a child process of its own (so that it may change its user
// or its mounts); gives its exit code and the text it set.
std::pair<int, std::string> InChild(const std::function<int(std::string&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {-1, "no pipe"};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string text;
        const int code = body(text);
        [[maybe_unused]] const ssize_t written = ::write(fds[1], text.data(), text.size());
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

constexpr int kCannotSetUp = 77;

// Opens to play; 0 with the store's error when refused as expected, 1 when it opened.
int RefusedToPlay(const fs::path& file, std::string& text) {
    auto opened = SettingsStore::OpenToPlay(file);
    text = opened ? "it opened" : opened.Message();
    return opened ? 1 : 0;
}

void MakeProgressStore(const fs::path& file) {
    auto made = SettingsStore::Open(file);
    ASSERT_TRUE(made) << made.Message();
    made.Value().SetString("saveKey", "progress");
    ASSERT_TRUE(made.Value().CommitNow());
}

// Found when the game starts, not at its first commit a quarter of a second
// into play.
TEST(SettingsStoreUnwritable, AReadOnlyFileIsNamedAtStartUp) {
    ScratchDir dir;
    const fs::path file = dir / SettingsStore::FileName;
    MakeProgressStore(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.Path(), fs::perms::all);
    const auto [code, text] = InChild([&](std::string& out) {
        // root may write any file: the check runs as an ordinary user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            out = "cannot become nobody";
            return kCannotSetUp;
        }
        return RefusedToPlay(file, out);
    });
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("the file is read-only"), std::string::npos) << text;

    // The advice works: once the file is writable the game plays, without
    // an index SQLite left read-only beside it.
    EXPECT_FALSE(fs::exists(file.string() + "-shm"));
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    const auto [after, afterText] = InChild([&](std::string& out) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            out = "cannot become nobody";
            return kCannotSetUp;
        }
        auto opened = SettingsStore::OpenToPlay(file);
        out = opened ? std::string() : opened.Message();
        return opened && opened.Value().GetString("saveKey") == "progress" ? 0 : 1;
    });
    EXPECT_EQ(after, 0) << afterText;
}

// A tmpfs of its own in a mount namespace of its own, so that nothing of it
// outlives the child; the test is skipped where mounting is not allowed.
std::pair<int, std::string> OnASmallFileSystem(const fs::path& mountPoint,
                                               const std::function<int(std::string&)>& body) {
    return InChild([&](std::string& out) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("verdant-test", mountPoint.c_str(), "tmpfs", 0, "size=512k") != 0) {
            out = std::string("cannot mount a file system here: ") + std::strerror(errno);
            return kCannotSetUp;
        }
        return body(out);
    });
}

TEST(SettingsStoreUnwritable, AFullDiskIsNamedAtStartUp) {
    ScratchDir dir;
    const fs::path folder = dir / "small";
    fs::create_directory(folder);
    const fs::path file = folder / SettingsStore::FileName;
    const auto [code, text] = OnASmallFileSystem(folder, [&](std::string& out) {
        MakeProgressStore(file);
        // Fill every last block.
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            filler.flush();
        }
        filler.close();
        for (int size = 2048; size > 0; size /= 2) {
            std::ofstream more(folder / ("more" + std::to_string(size)), std::ios::binary);
            more.write(block.data(), size);
        }
        return RefusedToPlay(file, out);
    });
    if (code == kCannotSetUp) {
        GTEST_SKIP() << text;
    }
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
}

TEST(SettingsStoreUnwritable, AReadOnlyFileSystemIsNamedAtStartUp) {
    ScratchDir dir;
    const fs::path folder = dir / "small";
    fs::create_directory(folder);
    const fs::path file = folder / SettingsStore::FileName;
    const auto [code, text] = OnASmallFileSystem(folder, [&](std::string& out) {
        MakeProgressStore(file);
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            out = std::string("cannot remount read-only: ") + std::strerror(errno);
            return kCannotSetUp;
        }
        return RefusedToPlay(file, out);
    });
    if (code == kCannotSetUp) {
        GTEST_SKIP() << text;
    }
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("mounted read-only"), std::string::npos) << text;
}

}  // namespace
}  // namespace engine
