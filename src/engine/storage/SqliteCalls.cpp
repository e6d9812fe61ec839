/*
 * Runs short SQLite calls and turns their outcome into a Result or a sentence for the player.
 * One-shot queries go through QueryOne, which prepares, steps once and finalizes; StepDone and
 * Reset serve prepared statements that are used again. SQLite keeps its error text in the
 * connection and may overwrite it on the next call, so the text is copied out before any cleanup.
 */
#include "engine/storage/SqliteCalls.h"

#include "engine/storage/StoreFiles.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>

namespace engine::sqlite {

using storefiles::FreeBytes;
using storefiles::ReadOnlyFileSystem;

std::string ErrorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

Result<void> Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
        return Result<void>::Ok();
    }
    // Copied before the free below, since SQLite allocated the message; it can be null, and then
    // the connection's own text stands in.
    std::string error = message != nullptr ? message : ErrorText(db);
    sqlite3_free(message);
    return Result<void>::Fail(std::move(error));
}

namespace {

// Steps a one-row query and hands its first column to `read`.
template <class T, class Read>
Result<T> QueryOne(sqlite3* db, const char* sql, Read read) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // A failed prepare leaves the statement null, so there is nothing to finalize here.
        return Result<T>::Fail(ErrorText(db));
    }
    const int rc = sqlite3_step(statement);
    // `read` has to run before the finalize, which ends the life of the column's memory. Running
    // out of rows is no error to SQLite, so that case gets its own words.
    Result<T> result = rc == SQLITE_ROW ? Result<T>::Ok(read(statement))
                                        : Result<T>::Fail(rc == SQLITE_DONE ? "no result" : ErrorText(db));
    sqlite3_finalize(statement);
    return result;
}

}  // namespace

// SQLite converts the column, so a NULL reads as 0.
Result<std::int64_t> QueryInt(sqlite3* db, const char* sql) {
    return QueryOne<std::int64_t>(db, sql, [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 0); });
}

Result<std::string> QueryText(sqlite3* db, const char* sql) {
    return QueryOne<std::string>(db, sql, [](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        return std::string(text != nullptr ? text : "");
    });
}

std::string Failure(sqlite3* db, const std::filesystem::path& file, const std::string& sqliteText) {
    if (db == nullptr) {
        return "out of memory";
    }
    // Extended codes carry the primary one in the low byte: 1032 (SQLITE_READONLY_DBMOVED) & 0xff
    // gives 8, SQLITE_READONLY.
    const int code = sqlite3_errcode(db) & 0xff;
    const int system = sqlite3_system_errno(db);
    const std::filesystem::path folder = file.parent_path();
    const std::optional<std::uint64_t> free = FreeBytes(folder);
    // An unknown free space is an empty optional, which never equals 0, so a failed lookup does
    // not count as a full disk.
    if (code == SQLITE_FULL || system == ENOSPC || free == std::uint64_t{0}) {
        return fmt::format("the disk is full{} ({}); free some space and start again",
                           free ? fmt::format(", {} KiB free", *free / 1024) : std::string(), sqliteText);
    }
    // Tested before permissions because SQLITE_READONLY can come from either cause, and the two
    // need different remedies.
    if (system == EROFS || ReadOnlyFileSystem(folder)) {
        return fmt::format("its file system is mounted read-only ({}); pass --data-dir with a writable folder",
                           sqliteText);
    }
    if (code == SQLITE_READONLY || system == EACCES || system == EPERM) {
        return fmt::format("permission denied ({}); the game needs to write the file and its folder", sqliteText);
    }
    return sqliteText;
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
    // sqlite3_reset keeps the bound values, so they are cleared separately.
    sqlite3_clear_bindings(statement);
}

Result<void> StepDone(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    Result<void> done =
        rc == SQLITE_DONE ? Result<void>::Ok() : Result<void>::Fail(sqlite3_errmsg(sqlite3_db_handle(statement)));
    // Runs after a failed step too, so the next use starts without old bindings.
    Reset(statement);
    return done;
}

}  // namespace engine::sqlite
