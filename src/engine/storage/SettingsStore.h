#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace rowcheck {
struct StoredRow;
}

// The stored-settings store: text and integer values by key, kept in an
// SQLite database (WAL) with one table
//   settings (key TEXT PRIMARY KEY NOT NULL, value, checksum INTEGER)
// where text is stored as TEXT and integers as INTEGER, and every row
// carries a CRC-32 of its key, type and value (see RowCheck.h), checked when
// the store is read. Rows of stores written before rows had one read as
// they are and get one when the store is opened to play.
//
// Every value is held in memory: a set is visible to every reader at once and
// reaches disk with the next commit, which writes everything changed since
// the last one in a single transaction. A crash or kill at any instant leaves
// the database as of the last commit. Commits run with synchronous=NORMAL:
// a committed transaction survives the process being killed, and the frame
// path never waits on fsync; CommitNow() also checkpoints, which syncs the
// log and the database file, so what was committed at quit or focus loss
// also survives a power cut. Main thread only.
class SettingsStore {
public:
    // Why Open() failed, for a caller that can do something about it.
    struct OpenError {
        enum class Problem {
            Damaged,  // not an SQLite database, or a corrupt one
            Foreign,  // some other program's database
            Newer,    // made by a newer version of the game
            Other,    // cannot be opened, read or written (named in `message`)
        };
        Problem problem = Problem::Other;
        std::string message;  // what is wrong, naming the file
        std::string cause;    // `message` without the file's name
        [[nodiscard]] const std::string& Message() const { return message; }
    };

    // Name of the database file inside the data folder.
    static constexpr std::string_view FileName = "settings.sqlite3";
    // Least time between two commits of CommitIfDue(), in seconds.
    static constexpr double CommitInterval = 0.25;

    // Opens the database at `file`, creating it when missing (its folder must
    // exist), and loads every value. A file that is not an SQLite database,
    // is corrupt, or is some other program's database is refused with an
    // error naming it, and is left exactly as it was. Values of other SQLite
    // types (real, blob, null) or integers beyond 32 bits are logged and read
    // as absent (HasKey is false); they stay on disk unchanged until the key
    // is set or deleted, and DescribeUnread / CopyValue reach them.
    // A row that fails its checksum is not read either: DescribeUnread
    // calls it damaged, FailedCheck is true, and it stays as it is until the
    // key is set or deleted (CopyValue keeps a copy of it). A row with one
    // flipped bit is put right in memory (and on disk by OpenToPlay), with
    // an error line naming it. The file's integrity is checked in full
    // (indexes against the table too): a damaged one is refused.
    static Result<SettingsStore, OpenError> Open(const std::filesystem::path& file);

    // Open() for the game itself, which must be able to play on and to
    // write: a damaged file or another program's database is moved aside
    // (with its -wal and -shm) to "<file>.damaged-<UTC time>" or
    // "<file>.foreign-<UTC time>", one error line says where, and a fresh
    // store is opened in its place, holding every row that could still be
    // read from the old one (sound ones, or put right; of a key stored twice
    // the last written). A store that cannot be written (the file
    // or its file system read-only, the disk full) is refused at once with
    // an error saying which, rather than at the first commit.
    static Result<SettingsStore, OpenError> OpenToPlay(const std::filesystem::path& file);

    SettingsStore(SettingsStore&& other) noexcept;
    SettingsStore& operator=(SettingsStore&& other) noexcept;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    // Commits what is pending (as CommitNow()) and closes the database.
    ~SettingsStore();

    // Whether the key holds a text or an integer.
    [[nodiscard]] bool HasKey(std::string_view key) const;
    // The text under the key; defaultValue when absent or an integer.
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // The integer under the key; defaultValue when absent or a text.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;

    // Sets the key to a text (any bytes), replacing an earlier value of either type.
    void SetString(std::string_view key, std::string_view value);
    // Sets the key to an integer, replacing an earlier value of either type.
    void SetInt(std::string_view key, int value);
    // Removes the key (nothing happens when absent).
    void DeleteKey(std::string_view key);
    // Removes every key, also those holding values this store does not read.
    void DeleteAll();

    // For a key holding a value this store does not read, what it is ("a
    // blob of 12 bytes", "the integer 5000000000, beyond 32 bits", "the real
    // 1.5", "a null"); empty for any other key.
    [[nodiscard]] std::optional<std::string> DescribeUnread(std::string_view key) const;
    // Sets `to` to a copy of whatever `from` holds, of any type, also one
    // this store does not read. False (and nothing changes) when `from`
    // holds nothing.
    bool CopyValue(std::string_view from, std::string_view to);
    // Whether the key holds a row that failed its checksum.
    [[nodiscard]] bool FailedCheck(std::string_view key) const;
    // Whether both keys hold a value, of the same type and the same value
    // (a damaged row compares by what it holds).
    [[nodiscard]] bool SameValue(std::string_view a, std::string_view b) const;
    // Every key that begins with `prefix`, in order, also those holding
    // values this store does not read.
    [[nodiscard]] std::vector<std::string> KeysStartingWith(std::string_view prefix) const;

    // Whether changes wait for a commit.
    [[nodiscard]] bool HasPendingChanges() const { return clearAll_ || !dirty_.empty(); }

    // Call at the end of every frame with the running clock in seconds.
    // Commits the pending changes unless the last commit attempt was less
    // than CommitInterval ago (a clock that went back counts as due).
    // Returns whether it committed. Allocates nothing when nothing is due.
    bool CommitIfDue(double nowSeconds);

    // Commits the pending changes now and checkpoints the log so that every
    // commit so far is synced to disk; for quit and focus loss. Returns false
    // (and logs) when the commit failed: the changes stay pending.
    //
    // A commit that finds the file damaged (as it may turn out while the
    // game runs) handles it as Open does at start: the file is moved aside,
    // a fresh store is opened in its place and every value held here is
    // written to it; one error line says so.
    [[nodiscard]] bool CommitNow();

    // Number of transactions committed since Open().
    [[nodiscard]] std::uint64_t CommitCount() const { return commitCount_; }

    // The database file.
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
    using Value = std::variant<std::string, int>;
    // A value of another SQLite type, or one that failed its checksum, held
    // as read so it can be written back.
    struct Unread {
        int type = 0;              // SQLite's type; SQLITE_TEXT only when damaged
        std::int64_t integer = 0;  // SQLITE_INTEGER
        double real = 0;           // SQLITE_FLOAT
        std::string bytes;         // SQLITE_BLOB, SQLITE_TEXT
        // Failed its checksum: written back with the checksum it was read
        // with, so it keeps failing.
        std::optional<std::int64_t> damagedChecksum;
        bool operator==(const Unread&) const = default;
    };

    SettingsStore() = default;
    static Result<SettingsStore, OpenError> OpenFile(const std::filesystem::path& file);
    // Whether a write reaches the disk; why not when it cannot.
    Result<void> CheckWritable();
    bool Commit();
    // Moves a file found damaged by a commit aside, opens a fresh one and
    // marks every value for the next commit. False when that fails.
    bool StartFreshAfterDamage(const std::string& cause);
    // Holds a row as read: a text or 32-bit integer as a value, anything
    // else (or a damaged row) as unread.
    void Take(rowcheck::StoredRow&& row, bool damaged);
    void FinalizeStatements();
    // Carries every row that can still be read from `aside` (a file moved
    // aside) into this fresh store, marked for the next commit; rows without
    // a checksum only when `uncheckedToo`. What it carried, for the log
    // line ("; 2 values were carried over from it: saveKey, x"), or empty.
    std::string CarryFrom(const std::filesystem::path& aside, bool uncheckedToo);
    void MarkDirty(std::string_view key);
    void ForgetUnread(std::string_view key);
    // Commits what is pending, then closes the database.
    void Close();
    void MoveFrom(SettingsStore& other) noexcept;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;

    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Unread, std::less<>> unread_;  // keys absent from values_
    // Keys whose rows were put right in memory: (the key stored, the key).
    std::vector<std::pair<std::string, std::string>> repaired_;
    using KeySet = std::set<std::string, std::less<>>;
    KeySet dirty_;  // keys changed since the last commit
    // Entries of dirty_ kept after a commit for the next changes, so that a
    // value saved every few frames does not allocate its entry every time.
    std::vector<KeySet::node_type> spareDirty_;
    bool clearAll_ = false;  // DeleteAll() since the last commit
    bool unsynced_ = false;  // commits not yet checkpointed
    bool lastCommitFailed_ = false;
    bool startingFresh_ = false;  // inside StartFreshAfterDamage
    std::optional<double> lastAttempt_;
    std::uint64_t commitCount_ = 0;
};

}  // namespace engine
