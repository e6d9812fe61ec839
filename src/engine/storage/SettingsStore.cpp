#include "engine/storage/SettingsStore.h"

#include "engine/log/Log.h"
#include "engine/storage/SqliteMemory.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <sys/statvfs.h>

namespace engine {
namespace {

// "VRDT": marks the database as ours, so some other program's file is never
// taken over.
constexpr int applicationId = 0x56524454;
constexpr int schemaVersion = 1;
// How long a commit waits for another connection (say an sqlite3 shell)
// holding the write lock before it gives up until the next attempt.
constexpr int busyTimeoutMs = 100;

std::string ErrorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

// Runs SQL that returns no rows we need. Empty on success.
std::string Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
        return {};
    }
    std::string error = message != nullptr ? message : ErrorText(db);
    sqlite3_free(message);
    return error;
}

// Runs a query giving one integer. The error text is set on failure.
std::optional<sqlite3_int64> QueryInt(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = ErrorText(db);
        return std::nullopt;
    }
    std::optional<sqlite3_int64> value;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    } else {
        error = rc == SQLITE_DONE ? "no result" : ErrorText(db);
    }
    sqlite3_finalize(statement);
    return value;
}

// Runs a query giving one text. The error text is set on failure.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        error = ErrorText(db);
        return std::nullopt;
    }
    std::optional<std::string> value;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        value = text != nullptr ? text : "";
    } else {
        error = rc == SQLITE_DONE ? "no result" : ErrorText(db);
    }
    sqlite3_finalize(statement);
    return value;
}

// Free bytes for this user on the file system holding `folder`.
std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return std::uint64_t{info.f_bavail} * info.f_frsize;
}

bool ReadOnlyFileSystem(const std::filesystem::path& folder) {
    struct statvfs info {};
    return ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

// The last failure on `db` in words a player can act on, with SQLite's own
// text in brackets: a full disk and a read-only file system read as such,
// not as "disk I/O error".
std::string Failure(sqlite3* db, const std::filesystem::path& file, const std::string& sqliteText) {
    if (db == nullptr) {
        return "out of memory";
    }
    const int code = sqlite3_errcode(db) & 0xff;
    const int system = sqlite3_system_errno(db);
    const std::filesystem::path folder = file.parent_path();
    const std::optional<std::uint64_t> free = FreeBytes(folder);
    if (code == SQLITE_FULL || system == ENOSPC || free == std::uint64_t{0}) {
        return fmt::format("the disk is full{} ({}); free some space and start again",
                           free ? fmt::format(", {} KiB free", *free / 1024) : std::string(), sqliteText);
    }
    if (system == EROFS || ReadOnlyFileSystem(folder)) {
        return fmt::format("its file system is mounted read-only ({}); pass --data-dir with a writable folder",
                           sqliteText);
    }
    if (code == SQLITE_READONLY || system == EACCES || system == EPERM) {
        return fmt::format("permission denied ({}); the game needs to write the file and its folder", sqliteText);
    }
    return sqliteText;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The files SQLite keeps beside a database.
constexpr std::string_view sideFiles[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames `file` and its side files to `<file>.<label>-<UTC time>` (and a
// number when that is taken), all or none. The new name, or empty with
// `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view label, std::string& error) {
    namespace fs = std::filesystem;
    const std::string base = fmt::format("{}.{}-{}", file.string(), label, UtcStamp());
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found; ++n) {
        target = fmt::format("{}-{}", base, n);
    }
    std::vector<std::pair<fs::path, fs::path>> moved;
    auto undo = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            std::error_code ignored;
            fs::rename(it->second, it->first, ignored);
        }
    };
    fs::rename(file, target, ec);
    if (ec) {
        error = fmt::format("cannot move it to {}: {}", target.string(), ec.message());
        return {};
    }
    moved.emplace_back(file, target);
    // A side file left behind would be read as the fresh store's own.
    for (const std::string_view side : sideFiles) {
        const fs::path from = WithSuffix(file, side);
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) {
            continue;
        }
        const fs::path to = WithSuffix(target, side);
        fs::rename(from, to, ec);
        if (ec) {
            error = fmt::format("cannot move {} to {}: {}", from.string(), to.string(), ec.message());
            undo();
            return {};
        }
        moved.emplace_back(from, to);
    }
    return target;
}

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_BLOB:
            return "a blob";
        case SQLITE_NULL:
            return "a null";
        default:
            return "an integer";
    }
}

void Reset(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Steps a statement that returns no rows and resets it for reuse. On failure
// the error text is set (if not set already) before the reset.
bool StepDone(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && error.empty()) {
        error = sqlite3_errmsg(sqlite3_db_handle(statement));
    }
    Reset(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

Result<SettingsStore, SettingsStore::OpenError> SettingsStore::Open(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool hadWal = fs::symlink_status(WithSuffix(file, "-wal"), ec).type() != fs::file_type::not_found;
    const bool hadShm = fs::symlink_status(WithSuffix(file, "-shm"), ec).type() != fs::file_type::not_found;
    Result<SettingsStore, OpenError> opened = OpenFile(file);
    if (!opened) {
        // The refused file is left as it was: an empty log and an index that
        // opening it made go again (closed without a checkpoint, see OpenFile).
        const fs::path wal = WithSuffix(file, "-wal");
        if (!hadWal && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0) {
            fs::remove(wal, ec);
        }
        if (!hadShm && !fs::exists(wal, ec)) {
            fs::remove(WithSuffix(file, "-shm"), ec);
        }
    }
    return opened;
}

Result<SettingsStore, SettingsStore::OpenError> SettingsStore::OpenFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    SettingsStore store;
    store.path_ = file;
    using Problem = OpenError::Problem;
    auto fail = [&](Problem problem, std::string cause) {
        // Not logged: the caller says it, once.
        const bool untouched = problem == Problem::Damaged || problem == Problem::Foreign || problem == Problem::Newer;
        std::string message =
            fmt::format("settings database {}: {}{}", name, cause, untouched ? "; it was left as it is" : "");
        return Result<SettingsStore, OpenError>::Fail(OpenError{problem, std::move(message), std::move(cause)});
    };
    auto failure = [&](std::string_view what, const std::string& sqliteText) {
        const int code = store.db_ != nullptr ? sqlite3_errcode(store.db_) & 0xff : SQLITE_NOMEM;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            return fail(Problem::Damaged, fmt::format("damaged ({})", sqliteText));
        }
        return fail(Problem::Other, fmt::format("{}: {}", what, Failure(store.db_, file, sqliteText)));
    };

    // SQLite would say only "unable to open database file".
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
        return fail(Problem::Other,
                    "it is a folder, not a file; move the folder away and the game starts a fresh "
                    "store there");
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return fail(Problem::Other, "it is not a regular file; move it away and the game starts a fresh store there");
    }

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
    // Before SQLite's first use: its commits in play then allocate nothing.
    InstallSqliteMemory();
    if (sqlite3_open_v2(name.c_str(), &store.db_, flags, nullptr) != SQLITE_OK) {
        return failure("cannot open it", ErrorText(store.db_));
    }
    sqlite3_busy_timeout(store.db_, busyTimeoutMs);
    // Closing a refused file must neither checkpoint its log into it nor
    // delete the log.
    sqlite3_db_config(store.db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything up to the schema check only reads, so a file that is not
    // ours is refused before a byte of it changes.
    std::string error;
    const std::optional<std::string> check = QueryText(store.db_, "PRAGMA quick_check(1)", error);
    if (!check) {
        const int code = sqlite3_errcode(store.db_) & 0xff;  // primary code
        if (code == SQLITE_NOTADB) {
            return fail(Problem::Damaged, "not an SQLite database");
        }
        if (code == SQLITE_CORRUPT) {
            return fail(Problem::Damaged, fmt::format("damaged ({})", error));
        }
        return failure("cannot read it", error);
    }
    if (*check != "ok") {
        return fail(Problem::Damaged, fmt::format("damaged ({})", *check));
    }
    const auto appId = QueryInt(store.db_, "PRAGMA application_id", error);
    const auto version = QueryInt(store.db_, "PRAGMA user_version", error);
    const auto otherTables =
        QueryInt(store.db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name <> 'settings'", error);
    const auto ourTable =
        QueryInt(store.db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", error);
    if (!appId || !version || !otherTables || !ourTable) {
        return failure("cannot read it", error);
    }
    if (*appId != applicationId && (*appId != 0 || *otherTables != 0)) {
        return fail(Problem::Foreign, "not a Verdant settings database (it belongs to another program)");
    }
    if (*version > schemaVersion) {
        return fail(Problem::Newer, fmt::format("made by a newer version of Verdant (schema {}, this one reads {})",
                                                *version, schemaVersion));
    }

    // WAL: readers never block the commit, and a commit is one append to the
    // log that a kill cannot tear. NORMAL: see the class comment.
    const std::optional<std::string> mode = QueryText(store.db_, "PRAGMA journal_mode = WAL", error);
    if (!mode) {
        return failure("cannot switch it to WAL", error);
    }
    if (*mode != "wal") {
        // Still one atomic transaction per commit, through a rollback journal.
        Log::Error("settings database {}: the file system refuses WAL; using journal mode {}", name, *mode);
    }
    if (std::string problem = Exec(store.db_, "PRAGMA synchronous = NORMAL; PRAGMA trusted_schema = OFF");
        !problem.empty()) {
        return failure("cannot set it up", problem);
    }
    const std::string schema = fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value);"
        "PRAGMA application_id = {};"
        "PRAGMA user_version = {};"
        "COMMIT;",
        applicationId, schemaVersion);
    const bool setUp = *appId == applicationId && *version == schemaVersion && *ourTable == 1;
    if (std::string problem = setUp ? std::string() : Exec(store.db_, schema.c_str()); !problem.empty()) {
        auto failed = failure("cannot set it up", problem);
        Exec(store.db_, "ROLLBACK");
        return failed;
    }

    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(store.db_, "SELECT key, value FROM settings", -1, &rows, nullptr) != SQLITE_OK) {
        return fail(Problem::Other, fmt::format("its settings table has another shape: {}", ErrorText(store.db_)));
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        std::string key(keyText != nullptr ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
        const int type = sqlite3_column_type(rows, 1);
        if (type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
            store.values_.emplace(std::move(key),
                                  std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(rows, 1))));
        } else if (type == SQLITE_INTEGER && sqlite3_column_int64(rows, 1) >= std::numeric_limits<int>::min() &&
                   sqlite3_column_int64(rows, 1) <= std::numeric_limits<int>::max()) {
            store.values_.emplace(std::move(key), static_cast<int>(sqlite3_column_int64(rows, 1)));
        } else {
            Log::Error("settings database {}: key '{}' holds {} value{}, which is not read; it is kept as it is", name,
                       key, TypeName(type), type == SQLITE_INTEGER ? " beyond 32 bits" : "");
            Unread unread;
            unread.type = type;
            if (type == SQLITE_INTEGER) {
                unread.integer = sqlite3_column_int64(rows, 1);
            } else if (type == SQLITE_FLOAT) {
                unread.real = sqlite3_column_double(rows, 1);
            } else if (type == SQLITE_BLOB) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, 1));
                unread.bytes.assign(bytes != nullptr ? bytes : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(rows, 1)));
            }
            store.unread_.emplace(std::move(key), std::move(unread));
        }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) {
        return failure("cannot read its settings", ErrorText(store.db_));
    }

    // Keys and values are always bound, never part of the SQL text.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&store.begin_, "BEGIN IMMEDIATE"},
        {&store.commit_, "COMMIT"},
        {&store.rollback_, "ROLLBACK"},
        {&store.upsert_,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&store.erase_, "DELETE FROM settings WHERE key = ?1"},
        {&store.eraseAll_, "DELETE FROM settings"},
    };
    for (const auto& [target, sql] : statements) {
        if (sqlite3_prepare_v3(store.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
            return fail(Problem::Other, fmt::format("cannot prepare \"{}\": {}", sql, ErrorText(store.db_)));
        }
    }
    sqlite3_db_config(store.db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Result<SettingsStore, OpenError>::Ok(std::move(store));
}

Result<SettingsStore, SettingsStore::OpenError> SettingsStore::OpenToPlay(const std::filesystem::path& file) {
    using Problem = OpenError::Problem;
    Result<SettingsStore, OpenError> opened = Open(file);
    if (!opened && (opened.Error().problem == Problem::Damaged || opened.Error().problem == Problem::Foreign)) {
        const OpenError& refused = opened.Error();
        std::string error;
        const std::filesystem::path aside =
            MoveAside(file, refused.problem == Problem::Damaged ? "damaged" : "foreign", error);
        if (aside.empty()) {
            std::string message = fmt::format("settings database {}: {}, and {}; it was left as it is", file.string(),
                                              refused.cause, error);
            return Result<SettingsStore, OpenError>::Fail(
                OpenError{refused.problem, std::move(message), refused.cause});
        }
        Log::Error(
            "settings database {}: {}; it was moved to {} (with its -wal and -shm, if any) and a fresh store "
            "is started",
            file.string(), refused.cause, aside.string());
        opened = Open(file);
    }
    if (!opened) {
        return opened;
    }
    if (std::string problem = opened.Value().CheckWritable(); !problem.empty()) {
        std::string message = fmt::format("settings database {}: {}", file.string(), problem);
        return Result<SettingsStore, OpenError>::Fail(
            OpenError{Problem::Other, std::move(message), std::move(problem)});
    }
    return opened;
}

std::string SettingsStore::CheckWritable() {
    const std::filesystem::path folder = path_.parent_path();
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (ReadOnlyFileSystem(folder)) {
            return "its file system is mounted read-only, so nothing could be saved; pass --data-dir with a "
                   "writable folder";
        }
        return fmt::format("the file is read-only, so nothing could be saved; make it writable (chmod u+w {})",
                           path_.string());
    }
    // One real write: a full disk shows now, not at the first commit.
    const std::string probe = fmt::format("BEGIN IMMEDIATE; PRAGMA user_version = {}; COMMIT", schemaVersion);
    if (std::string error = Exec(db_, probe.c_str()); !error.empty()) {
        // Another program holding the write lock for a moment is no fault of the store.
        const bool busy = (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
        std::string described = busy ? std::string() : Failure(db_, path_, error);
        Exec(db_, "ROLLBACK");
        return described.empty() ? std::string() : fmt::format("it cannot be written: {}", described);
    }
    return {};
}

SettingsStore::SettingsStore(SettingsStore&& other) noexcept { MoveFrom(other); }

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this != &other) {
        Close();
        MoveFrom(other);
    }
    return *this;
}

void SettingsStore::MoveFrom(SettingsStore& other) noexcept {
    path_ = std::move(other.path_);
    db_ = std::exchange(other.db_, nullptr);
    begin_ = std::exchange(other.begin_, nullptr);
    commit_ = std::exchange(other.commit_, nullptr);
    rollback_ = std::exchange(other.rollback_, nullptr);
    upsert_ = std::exchange(other.upsert_, nullptr);
    erase_ = std::exchange(other.erase_, nullptr);
    eraseAll_ = std::exchange(other.eraseAll_, nullptr);
    values_ = std::move(other.values_);
    unread_ = std::move(other.unread_);
    dirty_ = std::move(other.dirty_);
    spareDirty_ = std::move(other.spareDirty_);
    clearAll_ = std::exchange(other.clearAll_, false);
    unsynced_ = std::exchange(other.unsynced_, false);
    lastCommitFailed_ = other.lastCommitFailed_;
    lastAttempt_ = other.lastAttempt_;
    commitCount_ = other.commitCount_;
    other.values_.clear();
    other.unread_.clear();
    other.dirty_.clear();
}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
    if (db_ != nullptr && (HasPendingChanges() || unsynced_)) {
        (void)CommitNow();
    }
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_}) {
        sqlite3_finalize(statement);  // null is a no-op
    }
    begin_ = commit_ = rollback_ = upsert_ = erase_ = eraseAll_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            return *text;
        }
    }
    return std::string(defaultValue);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* number = std::get_if<int>(&it->second)) {
            return *number;
        }
    }
    return defaultValue;
}

void SettingsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) {
        if (spareDirty_.empty()) {
            dirty_.emplace(key);
            return;
        }
        KeySet::node_type entry = std::move(spareDirty_.back());
        spareDirty_.pop_back();
        entry.value().assign(key);
        dirty_.insert(std::move(entry));
    }
}

void SettingsStore::ForgetUnread(std::string_view key) {
    if (const auto it = unread_.find(key); it != unread_.end()) {
        unread_.erase(it);
    }
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    ForgetUnread(key);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        if (*text == value) {
            return;
        }
        // Reuses the old capacity; a value that outgrows it gets room to
        // double, so one saved again and again as it grows a little (the
        // player record) does not allocate each time.
        if (text->capacity() < value.size()) {
            text->reserve(2 * value.size());
        }
        text->assign(value);
    } else {
        it->second = std::string(value);
    }
    MarkDirty(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    ForgetUnread(key);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (const auto* number = std::get_if<int>(&it->second); number != nullptr && *number == value) {
        return;
    } else {
        it->second = value;
    }
    MarkDirty(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
    ForgetUnread(key);
    // Also for a key absent here: it may hold a value this store does not read.
    MarkDirty(key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    unread_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::optional<std::string> SettingsStore::DescribeUnread(std::string_view key) const {
    const auto it = unread_.find(key);
    if (it == unread_.end()) {
        return std::nullopt;
    }
    const Unread& value = it->second;
    switch (value.type) {
        case SQLITE_INTEGER:
            return fmt::format("the integer {}, beyond 32 bits", value.integer);
        case SQLITE_FLOAT:
            return fmt::format("the real {}", value.real);
        case SQLITE_BLOB:
            return fmt::format("a blob of {} byte{}", value.bytes.size(), value.bytes.size() == 1 ? "" : "s");
        default:
            return "a null";
    }
}

bool SettingsStore::CopyValue(std::string_view from, std::string_view to) {
    if (from == to) {
        return HasKey(from) || unread_.find(from) != unread_.end();
    }
    if (const auto it = values_.find(from); it != values_.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            SetString(to, *text);
        } else {
            SetInt(to, std::get<int>(it->second));
        }
        return true;
    }
    const auto it = unread_.find(from);
    if (it == unread_.end()) {
        return false;
    }
    Unread copy = it->second;
    if (const auto old = values_.find(to); old != values_.end()) {
        values_.erase(old);
    }
    unread_.insert_or_assign(std::string(to), std::move(copy));
    MarkDirty(to);
    return true;
}

bool SettingsStore::SameValue(std::string_view a, std::string_view b) const {
    const auto valueA = values_.find(a);
    const auto valueB = values_.find(b);
    if (valueA != values_.end() || valueB != values_.end()) {
        return valueA != values_.end() && valueB != values_.end() && valueA->second == valueB->second;
    }
    const auto unreadA = unread_.find(a);
    const auto unreadB = unread_.find(b);
    return unreadA != unread_.end() && unreadB != unread_.end() && unreadA->second == unreadB->second;
}

std::vector<std::string> SettingsStore::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    for (auto it = unread_.lower_bound(prefix); it != unread_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool SettingsStore::CommitIfDue(double nowSeconds) {
    if (!HasPendingChanges()) {
        return false;
    }
    if (lastAttempt_ && nowSeconds >= *lastAttempt_ && nowSeconds - *lastAttempt_ < CommitInterval) {
        return false;
    }
    lastAttempt_ = nowSeconds;
    return Commit();
}

bool SettingsStore::CommitNow() {
    if (HasPendingChanges() && !Commit()) {
        return false;
    }
    if (unsynced_) {
        // With synchronous=NORMAL the checkpoint syncs the log before copying
        // it and the database after, which makes every commit so far durable.
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            unsynced_ = false;
        } else {
            Log::Error("settings database {}: checkpoint failed: {}", path_.string(), ErrorText(db_));
        }
    }
    return true;
}

bool SettingsStore::Commit() {
    std::string_view failedKey;
    std::string error;
    bool ok = StepDone(begin_, error);
    if (ok && clearAll_) {
        ok = StepDone(eraseAll_, error);
    }
    for (auto keyIt = dirty_.begin(); ok && keyIt != dirty_.end(); ++keyIt) {
        const std::string& key = *keyIt;
        const auto it = values_.find(key);
        const auto unread = it == values_.end() ? unread_.find(key) : unread_.end();
        const bool holds = it != values_.end() || unread != unread_.end();
        sqlite3_stmt* statement = holds ? upsert_ : erase_;
        // SQLITE_STATIC: the strings outlive the step.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values_.end()) {
            if (const auto* text = std::get_if<std::string>(&it->second)) {
                sqlite3_bind_text64(statement, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                sqlite3_bind_int(statement, 2, std::get<int>(it->second));
            }
        } else if (unread != unread_.end()) {
            const Unread& value = unread->second;
            if (value.type == SQLITE_INTEGER) {
                sqlite3_bind_int64(statement, 2, value.integer);
            } else if (value.type == SQLITE_FLOAT) {
                sqlite3_bind_double(statement, 2, value.real);
            } else if (value.type == SQLITE_BLOB) {
                sqlite3_bind_blob64(statement, 2, value.bytes.data(), value.bytes.size(), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(statement, 2);
            }
        }
        ok = StepDone(statement, error);
        if (!ok) {
            failedKey = key;
        }
    }
    if (ok) {
        ok = StepDone(commit_, error);
    }
    if (!ok) {
        if (sqlite3_get_autocommit(db_) == 0) {
            std::string ignored;
            StepDone(rollback_, ignored);
        }
        // Logged once per run of failures; the changes stay pending and are
        // tried again at the next commit.
        if (!lastCommitFailed_) {
            Log::Error(
                "settings database {}: commit failed{}{}: {}; the changes stay in memory and will be tried "
                "again",
                path_.string(), failedKey.empty() ? "" : " at key ", failedKey, error);
        }
        lastCommitFailed_ = true;
        return false;
    }
    if (lastCommitFailed_) {
        Log::Info("settings database {}: commit works again", path_.string());
        lastCommitFailed_ = false;
    }
    while (!dirty_.empty()) {
        spareDirty_.push_back(dirty_.extract(dirty_.begin()));
    }
    clearAll_ = false;
    unsynced_ = true;
    ++commitCount_;
    return true;
}

}  // namespace engine
