#pragma once

// SQLite calls the store makes in more than one place, with the errors put in
// words. Internal to the storage folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

// SQLite's text for the last failure on `db` ("out of memory" without one).
std::string ErrorText(sqlite3* db);
// Runs SQL that returns no rows we need; SQLite's text when it fails.
Result<void> Exec(sqlite3* db, const char* sql);
// Runs a query giving one integer.
Result<std::int64_t> QueryInt(sqlite3* db, const char* sql);
// Runs a query giving one text.
Result<std::string> QueryText(sqlite3* db, const char* sql);
// The last failure on `db` in words a player can act on, with SQLite's own
// text in brackets: a full disk and a read-only file system read as such,
// not as "disk I/O error".
std::string Failure(sqlite3* db, const std::filesystem::path& file, const std::string& sqliteText);
// "a real", "a blob", "a null" or "an integer", for a column type.
const char* TypeName(int type);
// Resets a statement and clears its bindings, for reuse.
void Reset(sqlite3_stmt* statement);
// Steps a statement that returns no rows and resets it for reuse; SQLite's
// text (read before the reset) when it fails.
Result<void> StepDone(sqlite3_stmt* statement);

}  // namespace engine::sqlite
