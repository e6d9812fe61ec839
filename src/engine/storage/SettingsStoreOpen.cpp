#include "engine/storage/SettingsStore.h"

// Opening a store: the checks that refuse a damaged, foreign or newer file,
// setting it up, loading its values, and the game's own open that moves a
// refused file aside and proves the store writable.

#include "engine/log/Log.h"
#include "engine/storage/SqliteCalls.h"
#include "engine/storage/SqliteMemory.h"
#include "engine/storage/StoreFiles.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// "VRDT": marks the database as ours, so some other program's file is never
// taken over.
constexpr int applicationId = 0x56524454;
constexpr int schemaVersion = 1;
// How long a commit waits for another connection (say an sqlite3 shell)
// holding the write lock before it gives up until the next attempt.
constexpr int busyTimeoutMs = 100;

}  // namespace

using namespace sqlite;
using namespace storefiles;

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

}  // namespace engine
