#include "engine/storage/SettingsStore.h"

// Opening a store: the checks that refuse a damaged, foreign or newer file,
// setting it up, loading its values, and the game's own open that moves a
// refused file aside and proves the store writable.

#include "engine/log/Log.h"
#include "engine/storage/SqliteCalls.h"
#include "engine/storage/RowCheck.h"
#include "engine/storage/SqliteMemory.h"
#include "engine/storage/StoreFiles.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

// "VRDT": marks the database as ours, so some other program's file is never
// taken over.
constexpr int applicationId = 0x56524454;
// 2: rows carry a checksum.
constexpr int schemaVersion = 2;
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
    // ours is refused before a byte of it changes. The full check compares
    // every index with its table: an index that lost a row would make the
    // next save of that key a second row nobody reads.
    const Result<std::string> check = QueryText(store.db_, "PRAGMA integrity_check(1)");
    if (!check) {
        const int code = sqlite3_errcode(store.db_) & 0xff;  // primary code
        if (code == SQLITE_NOTADB) {
            return fail(Problem::Damaged, "not an SQLite database");
        }
        if (code == SQLITE_CORRUPT) {
            return fail(Problem::Damaged, fmt::format("damaged ({})", check.Message()));
        }
        return failure("cannot read it", check.Message());
    }
    if (check.Value() != "ok") {
        return fail(Problem::Damaged, fmt::format("damaged ({})", check.Value()));
    }
    const Result<std::int64_t> counts[] = {
        QueryInt(store.db_, "PRAGMA application_id"),
        QueryInt(store.db_, "PRAGMA user_version"),
        QueryInt(store.db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name <> 'settings'"),
        QueryInt(store.db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'"),
    };
    for (const Result<std::int64_t>& count : counts) {
        if (!count) return failure("cannot read it", count.Message());
    }
    const std::int64_t appId = counts[0].Value();
    const std::int64_t version = counts[1].Value();
    const std::int64_t otherTables = counts[2].Value();
    const std::int64_t ourTable = counts[3].Value();
    if (appId != applicationId && ourTable == 1 && otherTables == 0 &&
        std::popcount(static_cast<std::uint32_t>(appId ^ applicationId)) == 1) {
        // Our table alone, under our mark but for one bit: ours, damaged.
        return fail(Problem::Damaged, fmt::format("damaged (its application id reads {:#x})", appId));
    }
    if (appId != applicationId && (appId != 0 || otherTables != 0)) {
        return fail(Problem::Foreign, "not a Verdant settings database (it belongs to another program)");
    }
    if (version > schemaVersion) {
        return fail(Problem::Newer, fmt::format("made by a newer version of Verdant (schema {}, this one reads {})",
                                                version, schemaVersion));
    }

    // WAL: readers never block the commit, and a commit is one append to the
    // log that a kill cannot tear. NORMAL: see the class comment.
    const Result<std::string> mode = QueryText(store.db_, "PRAGMA journal_mode = WAL");
    if (!mode) {
        return failure("cannot switch it to WAL", mode.Message());
    }
    if (mode.Value() != "wal") {
        // Still one atomic transaction per commit, through a rollback journal.
        Log::Error("settings database {}: the file system refuses WAL; using journal mode {}", name, mode.Value());
    }
    if (const Result<void> set = Exec(store.db_, "PRAGMA synchronous = NORMAL; PRAGMA trusted_schema = OFF"); !set) {
        return failure("cannot set it up", set.Message());
    }
    if (ourTable == 0) {
        const std::string schema = fmt::format(
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value, checksum INTEGER);"
            "PRAGMA application_id = {};"
            "PRAGMA user_version = {};"
            "COMMIT;",
            applicationId, schemaVersion);
        if (const Result<void> made = Exec(store.db_, schema.c_str()); !made) {
            auto failed = failure("cannot set it up", made.Message());
            (void)Exec(store.db_, "ROLLBACK");  // nothing more to do if it fails too
            return failed;
        }
    }
    // A table of the first schema has no checksums yet: its rows read as
    // they are, and get one below.
    const bool checked = ourTable == 0 || version >= 2;
    std::vector<std::pair<std::int64_t, std::uint32_t>> checksums;

    sqlite3_stmt* rows = nullptr;
    const char* select =
        checked ? "SELECT rowid, key, value, checksum FROM settings" : "SELECT rowid, key, value, NULL FROM settings";
    if (sqlite3_prepare_v2(store.db_, select, -1, &rows, nullptr) != SQLITE_OK) {
        return fail(Problem::Other, fmt::format("its settings table has another shape: {}", ErrorText(store.db_)));
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        rowcheck::StoredRow row = rowcheck::ReadRow(rows);
        if (checked && !row.checksum) {
            row.checksum = -1;  // every row of this schema has one
        }
        if (!checked) {
            checksums.emplace_back(row.rowid, rowcheck::Checksum(row.key, row.type, row.bytes));
        }
        const std::string storedKey = row.key;
        switch (rowcheck::Check(row)) {
            case rowcheck::Verdict::Sound:
            case rowcheck::Verdict::Unchecked:
                store.Take(std::move(row), false);
                break;
            case rowcheck::Verdict::Repaired:
                if (row.key != storedKey && store.HasKey(row.key)) {
                    // Another row holds the key: this one stays damaged.
                    row.key = storedKey;
                    store.Take(std::move(row), true);
                    break;
                }
                Log::Error("settings database {}: key '{}' had one damaged bit{}; it was put right", name, row.key,
                           row.key != storedKey ? fmt::format(" (in its name, read as '{}')", storedKey) : "");
                store.repaired_.emplace_back(storedKey, row.key);
                store.Take(std::move(row), false);
                break;
            case rowcheck::Verdict::Damaged:
                Log::Error(
                    "settings database {}: key '{}' fails its checksum, so its value is damaged; it is not read "
                    "and is kept as it is",
                    name, storedKey);
                store.Take(std::move(row), true);
                break;
        }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) {
        return failure("cannot read its settings", ErrorText(store.db_));
    }
    // A read-only file keeps its first schema: OpenToPlay refuses it anyway,
    // and reading it needs no checksums.
    const bool readOnly = sqlite3_db_readonly(store.db_, "main") == 1;
    if (!checked && !readOnly) {
        Result<void> step = Exec(store.db_, "BEGIN IMMEDIATE; ALTER TABLE settings ADD COLUMN checksum INTEGER");
        sqlite3_stmt* update = nullptr;
        if (step && sqlite3_prepare_v2(store.db_, "UPDATE settings SET checksum = ?1 WHERE rowid = ?2", -1, &update,
                                       nullptr) != SQLITE_OK) {
            step = Result<void>::Fail(ErrorText(store.db_));
        }
        for (const auto& [rowid, checksum] : checksums) {
            if (!step) {
                break;
            }
            sqlite3_bind_int64(update, 1, checksum);
            sqlite3_bind_int64(update, 2, rowid);
            step = StepDone(update);
        }
        sqlite3_finalize(update);
        if (step) {
            step = Exec(store.db_, fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT",
                                               applicationId, schemaVersion)
                                       .c_str());
        }
        if (!step) {
            auto failed = failure("cannot give its rows checksums", step.Message());
            (void)Exec(store.db_, "ROLLBACK");  // nothing more to do if it fails too
            return failed;
        }
    }

    // Keys and values are always bound, never part of the SQL text.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&store.begin_, "BEGIN IMMEDIATE"},
        {&store.commit_, "COMMIT"},
        {&store.rollback_, "ROLLBACK"},
        {&store.upsert_,
         "INSERT INTO settings (key, value, checksum) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value, checksum = excluded.checksum"},
        {&store.erase_, "DELETE FROM settings WHERE key = ?1"},
        {&store.eraseAll_, "DELETE FROM settings"},
    };
    for (const auto& [target, sql] : statements) {
        if (!checked && readOnly) {
            break;  // no checksum column to write: every commit fails
        }
        if (sqlite3_prepare_v3(store.db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
            return fail(Problem::Other, fmt::format("cannot prepare \"{}\": {}", sql, ErrorText(store.db_)));
        }
    }
    sqlite3_db_config(store.db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Result<SettingsStore, OpenError>::Ok(std::move(store));
}

Result<SettingsStore, SettingsStore::OpenError> SettingsStore::OpenToPlay(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    using Problem = OpenError::Problem;
    std::error_code ec;
    const fs::path shm = WithSuffix(file, "-shm");
    const fs::path wal = WithSuffix(file, "-wal");
    const bool hadShm = fs::symlink_status(shm, ec).type() != fs::file_type::not_found;
    const bool hadWal = fs::symlink_status(wal, ec).type() != fs::file_type::not_found;
    Result<SettingsStore, OpenError> opened = Open(file);
    if (!opened && (opened.Error().problem == Problem::Damaged || opened.Error().problem == Problem::Foreign)) {
        const OpenError& refused = opened.Error();
        const Result<fs::path> movedAside =
            MoveAside(file, refused.problem == Problem::Damaged ? "damaged" : "foreign");
        if (!movedAside) {
            std::string message = fmt::format("settings database {}: {}, and {}; it was left as it is", file.string(),
                                              refused.cause, movedAside.Message());
            return Result<SettingsStore, OpenError>::Fail(
                OpenError{refused.problem, std::move(message), refused.cause});
        }
        const fs::path& aside = movedAside.Value();
        const std::string cause = refused.cause;
        opened = Open(file);
        std::string carried;
        if (opened) {
            // Another program's rows are never taken; ours (they carry
            // checksums) are, also under a damaged mark.
            carried = opened.Value().CarryFrom(aside, refused.problem == Problem::Damaged);
        }
        Log::Error(
            "settings database {}: {}; it was moved to {} (with its -wal and -shm, if any) and a fresh store "
            "is started{}",
            file.string(), cause, aside.string(), carried);
    }
    if (!opened) {
        return opened;
    }
    SettingsStore& store = opened.Value();
    if (Result<void> writable = store.CheckWritable(); !writable) {
        std::string problem = writable.Message();
        const bool readOnlyFile =
            sqlite3_db_readonly(store.db_, "main") == 1 && !ReadOnlyFileSystem(file.parent_path());
        { const SettingsStore closing = std::move(store); }
        if (readOnlyFile) {
            // SQLite made the log and its index beside a read-only file
            // read-only too: they would keep the store read-only once the
            // file is writable again.
            if (!hadWal && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0) {
                fs::remove(wal, ec);
            }
            if (!hadShm) {
                fs::remove(shm, ec);
            } else if (::access(shm.c_str(), W_OK) != 0) {
                problem += fmt::format(", and its index {} too (chmod u+w {})", shm.string(), shm.string());
            }
        }
        std::string message = fmt::format("settings database {}: {}", file.string(), problem);
        return Result<SettingsStore, OpenError>::Fail(
            OpenError{Problem::Other, std::move(message), std::move(problem)});
    }
    // Rows put right in memory are written right, under the right key.
    for (const auto& [storedKey, key] : store.repaired_) {
        if (storedKey != key) {
            store.MarkDirty(storedKey);
        }
        store.MarkDirty(key);
    }
    store.repaired_.clear();
    return opened;
}

Result<void> SettingsStore::CheckWritable() {
    const std::filesystem::path folder = path_.parent_path();
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (ReadOnlyFileSystem(folder)) {
            return Result<void>::Fail(
                "its file system is mounted read-only, so nothing could be saved; pass --data-dir with a "
                "writable folder");
        }
        return Result<void>::Fail(fmt::format(
            "the file is read-only, so nothing could be saved; make it writable (chmod u+w {})", path_.string()));
    }
    // One real write: a full disk shows now, not at the first commit.
    const std::string probe = fmt::format("BEGIN IMMEDIATE; PRAGMA user_version = {}; COMMIT", schemaVersion);
    if (const Result<void> probed = Exec(db_, probe.c_str()); !probed) {
        // Another program holding the write lock for a moment is no fault of the store.
        const bool busy = (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
        std::string described = busy ? std::string() : Failure(db_, path_, probed.Message());
        (void)Exec(db_, "ROLLBACK");  // nothing more to do if it fails too
        if (!described.empty()) return Result<void>::Fail(fmt::format("it cannot be written: {}", described));
    }
    return Result<void>::Ok();
}

}  // namespace engine
