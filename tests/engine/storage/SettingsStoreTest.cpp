/*
 * Runs SettingsStore against a real SQLite file and checks both sides of it: what the getters
 * answer from memory, and what a second connection, RawDb, finds on disk. Sets and deletes show in
 * memory at once and wait as pending changes until CommitIfDue, CommitNow or the closing of the
 * store writes them. Many tests therefore put a store in its own block, so that it has closed
 * before the file is read raw or opened again. Rows with values the store cannot represent are put
 * in through RawDb, since the setters take just text and int.
 */
#include "engine/storage/SettingsStore.h"

#include "engine/log/LogCapture.h"
#include "support/RawDb.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using verdant::test::FileBytes;
using verdant::test::RawDb;
using verdant::test::ScratchDir;

namespace fs = std::filesystem;

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and no
// leftover rows.
class SettingsStoreTest : public testing::Test {
protected:
    // Moves the opened store out to the caller, who then owns the connection and decides by scope
    // when it closes.
    SettingsStore OpenStore() {
        auto opened = SettingsStore::Open(file_);
        EXPECT_TRUE(opened) << opened.Message();
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a store. With nothing to return, the run has to stop here.
        if (!opened) {
            std::abort();
        }
        return std::move(opened.Value());
    }

    // Must stay above file_, whose initializer uses it.
    ScratchDir dir_;
    fs::path file_ = dir_ / SettingsStore::FileName;
};

// Each value must come back with the type it was set with: the text "123" stays text and is not
// turned into an integer on the way to disk.
TEST_F(SettingsStoreTest, TextAndIntegersKeepTheirTypesOnDisk) {
    // The keys and values with quotes and SQL in them would break or change the statement if they
    // were pasted into it instead of bound. The "nul" value is given its length, 3, because a
    // plain literal would end at the zero byte and hold just "a".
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
    // 9 texts and 5 integers make 14 rows. A key cut short or merged with another would change the
    // count, even if the rows looked up below were right.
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
        // The fallback differs from each stored text, so the key "empty" shows that a stored empty
        // string is not taken for an absent key.
        EXPECT_EQ(reopened.GetString(key, "default"), value) << key;
    }
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(reopened.GetInt(key, 42), value) << key;
    }
}

// A value of the other type counts as absent for a getter and is not converted: the text "5" read
// as an integer gives the fallback 7, not 5.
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
    // A separate connection sees committed rows only, which is what tells memory and disk apart in
    // this test.
    RawDb raw(file_);

    store.SetString("saveKey", "first");
    store.SetInt("TutorialStep", 3);
    EXPECT_EQ(store.GetString("saveKey"), "first");
    EXPECT_EQ(store.GetInt("TutorialStep"), 3);
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_FALSE(raw.Row("saveKey"));

    // The first commit of a store is due whatever the time passed in, as there is no earlier one
    // to wait for.
    EXPECT_TRUE(store.CommitIfDue(10.0));
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(raw.Row("saveKey"), std::make_pair(std::string("text"), std::string("first")));
    EXPECT_TRUE(raw.Row("TutorialStep"));

    store.DeleteKey("saveKey");
    EXPECT_FALSE(store.HasKey("saveKey"));
    // A delete is a pending change like a set: the key is gone for the getters while its row stays
    // on disk until the commit.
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
        // The clock is handed in, so the test runs through a second without waiting. The commit at
        // 0 starts the interval, and the next ones fall due 0.25 s apart, at 250, 500 and 750.
        // Each writes the newest value only, since the set comes before it.
        if (store.CommitIfDue(i / 1000.0)) {
            committedAt.push_back(i);
        }
    }
    EXPECT_EQ(committedAt, (std::vector<int>{0, 250, 500, 750}));
    EXPECT_EQ(store.CommitCount(), 4u);
    EXPECT_EQ(raw.Row("counter"), std::make_pair(std::string("integer"), std::string("750")));

    // The values 751 to 999 were set after the last commit. At 1.0 exactly 0.25 s have passed
    // since 0.75, which is enough, and 999 goes to disk.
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
    // The last commit was at 1.0, so the elapsed time is -0.5. Compared plainly with the interval,
    // it would hold saves back until the clock had caught up.
    EXPECT_TRUE(store.CommitIfDue(0.5));
}

TEST_F(SettingsStoreTest, CommitNowIgnoresTheThrottle) {
    SettingsStore store = OpenStore();
    store.SetInt("a", 1);
    EXPECT_TRUE(store.CommitIfDue(0.0));
    store.SetInt("a", 2);
    // Just 0.1 s after the commit at 0.0, so the change stays pending for CommitNow to write.
    EXPECT_FALSE(store.CommitIfDue(0.1));
    EXPECT_TRUE(store.CommitNow());
    EXPECT_EQ(store.CommitCount(), 2u);
    EXPECT_EQ(RawDb(file_).Row("a"), std::make_pair(std::string("integer"), std::string("2")));

    // With nothing pending CommitNow still reports success but makes no commit, so the count stays
    // at 2. CommitIfDue answers false in the same case, so the two results cannot be read alike.
    EXPECT_TRUE(store.CommitNow());
    EXPECT_EQ(store.CommitCount(), 2u);
}

// A commit that fails must lose nothing: the value stays readable and pending, and the next commit
// writes it. The log tells of the first failure and of the recovery, not of each attempt between
// them.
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
    // Failed attempts are not counted.
    EXPECT_EQ(store.CommitCount(), 0u);

    // Ends the empty transaction and so gives up the write lock.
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
        // The pending "saveKey" moves along with the connection. Both objects are destroyed at the
        // end of the block, and the one moved from must neither commit nor close anything.
        SettingsStore moved = std::move(store);
        moved.SetInt("later", 8);
    }
    // The last connection checkpointed on close: everything is in the file.
    EXPECT_FALSE(fs::exists(file_.string() + "-wal"));
    // Opened after the check above, because a new connection to a database in WAL mode can create
    // the -wal file again.
    RawDb raw(file_);
    EXPECT_EQ(raw.Row("saveKey"), std::make_pair(std::string("text"), std::string("kept")));
    EXPECT_EQ(raw.Row("later"), std::make_pair(std::string("integer"), std::string("8")));
}

TEST_F(SettingsStoreTest, OpeningAStoreWritesNothing) {
    {
        SettingsStore store = OpenStore();
        store.SetInt("a", 1);
    }
    // Read once the store has closed, so that its changes are in the main file and not still in
    // the WAL.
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
    // Starts before the store is opened, to catch what is logged while the rows are loaded.
    LogCapture capture;
    SettingsStore store = OpenStore();
    for (const char* key : {"real", "blob", "null", "big"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string("key '") + key + "'")) << key;
    }
    // 5000000000 does not fit in 32 bits. Cut down to them it would read as 705032704, so the
    // fallback is given instead of a wrong number.
    EXPECT_EQ(store.GetInt("big", -1), -1);
    store.SetInt("ours", 2);
    // Setting a key replaces its unread value, while the commit leaves the rows of the other
    // unread keys as they were.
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
    // The order of changes counts: what was set before is dropped, including the unread "blob" and
    // "null", and "after", set later in the same commit, survives.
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
        // A copy keeps the original type, so it is just as unreadable as its source.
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
    // An absent key equals nothing, not even itself.
    EXPECT_FALSE(store.SameValue("absent", "absent"));
    // The result is sorted and includes unread keys as well as copies not yet committed.
    EXPECT_EQ(store.KeysStartingWith("b"), (std::vector<std::string>{"big", "big.copy", "blob", "blob.copy"}));
    ASSERT_TRUE(store.CommitNow());

    RawDb raw(file_);
    // Type and literal together show that copies are exact, down to the full 64-bit integer. The
    // rows come in key order: big, blob, empty, null, number, real. "blob.copy" is text here
    // because it was overwritten above.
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
    // The temporary connection closes at the end of this statement, before the bytes to compare
    // with are read.
    RawDb(file_).Exec("PRAGMA user_version = 3");
    const std::string before = FileBytes(file_);
    auto opened = SettingsStore::Open(file_);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.Message().find("newer version"), std::string::npos) << opened.Message();
    // A refused file must be left byte for byte as it was.
    EXPECT_EQ(FileBytes(file_), before);
}

}  // namespace
}  // namespace engine
