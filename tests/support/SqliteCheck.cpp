/*
 * Runs SQLite's integrity check on a store file and recomputes the checksums of rows in the
 * settings table. The check opens and closes a read-only connection of its own, while the signing
 * works on a connection the caller owns and leaves it open.
 */
#include "support/SqliteCheck.h"

#include "engine/storage/RowCheck.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace verdant::test {

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // null does nothing.
        sqlite3_close(db);
        return "cannot open";
    }
    std::string result;
    // The callback runs once per result row and appends without a separator, so several problems
    // run together in one string.
    sqlite3_exec(
        db, "pragma integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "null";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

void SignRows(sqlite3* db) {
    sqlite3_stmt* rows = nullptr;
    // The sums are gathered first so that no update changes the table while the SELECT is still
    // stepping through it.
    std::vector<std::pair<std::int64_t, std::uint32_t>> sums;
    sqlite3_prepare_v2(db, "SELECT rowid, key, value, NULL FROM settings", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const engine::rowcheck::StoredRow row = engine::rowcheck::ReadRow(rows);
        sums.emplace_back(row.rowid, engine::rowcheck::Checksum(row.key, row.type, row.bytes));
    }
    sqlite3_finalize(rows);
    for (const auto& [rowid, sum] : sums) {
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE settings SET checksum = ?1 WHERE rowid = ?2", -1, &update, nullptr);
        sqlite3_bind_int64(update, 1, sum);
        sqlite3_bind_int64(update, 2, rowid);
        sqlite3_step(update);
        sqlite3_finalize(update);
    }
}

}  // namespace verdant::test
