#include "engine/storage/SettingsStore.h"

// Reading what is left of a damaged store that was moved aside: every row
// the table still gives, walked from both ends (a damaged page in the middle
// stops a walk, not the other), checked against its checksum. A file whose
// header no longer says it is a database is read through a copy with the
// header's fixed fields written back.

#include "engine/log/Log.h"
#include "engine/storage/RowCheck.h"
#include "engine/storage/StoreFiles.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

using rowcheck::StoredRow;
using rowcheck::Verdict;

// Every row that can be read, by rowid; false when the table cannot be
// read at all.
bool ReadRows(const std::filesystem::path& file, std::map<std::int64_t, StoredRow>& rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    // The aside file, its log and index are the damaged record and stay as
    // they are. Where locks do nothing (the browser) this read-only
    // connection would otherwise get the lock to checkpoint on close and
    // delete the log and its index.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool readable = false;
    for (const char* order : {"", " ORDER BY rowid DESC"}) {
        sqlite3_stmt* statement = nullptr;
        const std::string withChecksum = fmt::format("SELECT rowid, key, value, checksum FROM settings{}", order);
        const std::string without = fmt::format("SELECT rowid, key, value, NULL FROM settings{}", order);
        if (sqlite3_prepare_v2(db, withChecksum.c_str(), -1, &statement, nullptr) != SQLITE_OK &&
            sqlite3_prepare_v2(db, without.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            continue;
        }
        readable = true;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            StoredRow row = rowcheck::ReadRow(statement);
            rows.try_emplace(row.rowid, std::move(row));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return readable;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A copy of `file` (and its log) with the header fields that have one right
// value written back: the magic text, the format versions, the payload
// fractions, the text encoding, and a page size that is none.
bool ReadThroughMendedHeader(const std::filesystem::path& file, std::map<std::int64_t, StoredRow>& rows) {
    namespace fs = std::filesystem;
    std::string bytes = ReadFile(file);
    if (bytes.size() < 100) {
        return false;
    }
    const bool hasWal = fs::exists(storefiles::WithSuffix(file, "-wal"));
    std::memcpy(bytes.data(), "SQLite format 3", 16);
    bytes[18] = bytes[19] = static_cast<char>(hasWal ? 2 : 1);
    bytes[21] = 64;
    bytes[22] = 32;
    bytes[23] = 32;
    const unsigned pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    const bool powerOfTwo = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    if (!powerOfTwo) {
        bytes[16] = 0x10;  // 4096, SQLite's own
        bytes[17] = 0;
    }
    bytes[56] = bytes[57] = bytes[58] = 0;
    bytes[59] = 1;  // UTF-8
    const fs::path copy = storefiles::WithSuffix(file, ".reading");
    std::error_code ec;
    bool read = false;
    if (WriteFile(copy, bytes) &&
        (!hasWal || fs::copy_file(storefiles::WithSuffix(file, "-wal"), storefiles::WithSuffix(copy, "-wal"),
                                  fs::copy_options::overwrite_existing, ec))) {
        read = ReadRows(copy, rows);
    }
    for (const std::string_view side : {"", "-wal", "-shm", "-journal"}) {
        fs::remove(storefiles::WithSuffix(copy, side), ec);
    }
    return read;
}

}  // namespace

std::string SettingsStore::CarryFrom(const std::filesystem::path& aside, bool uncheckedToo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool hadShm = fs::exists(storefiles::WithSuffix(aside, "-shm"), ec);
    std::map<std::int64_t, StoredRow> rows;
    if (!ReadRows(aside, rows) || rows.empty()) {
        ReadThroughMendedHeader(aside, rows);
    }
    if (!hadShm) {
        fs::remove(storefiles::WithSuffix(aside, "-shm"), ec);
    }
    // Per key the best row: a sound one over a damaged one, and of two alike
    // the later (a key stored twice is one an index lost; the later row is
    // the one written since).
    struct Best {
        StoredRow row;
        bool damaged = false;
    };
    std::map<std::string, Best, std::less<>> best;
    int repaired = 0;
    for (auto& [rowid, row] : rows) {
        const Verdict verdict = rowcheck::Check(row);
        if (verdict == Verdict::Unchecked && !uncheckedToo) {
            continue;
        }
        repaired += verdict == Verdict::Repaired ? 1 : 0;
        const bool damaged = verdict == Verdict::Damaged;
        const auto it = best.find(row.key);
        if (it == best.end() || (it->second.damaged && !damaged) || it->second.damaged == damaged) {
            std::string key = row.key;
            best.insert_or_assign(std::move(key), Best{std::move(row), damaged});
        }
    }
    if (best.empty()) {
        return rows.empty() ? "; nothing could be read from it" : "; none of its rows could be read";
    }
    std::string keys;
    for (auto& [key, entry] : best) {
        keys += fmt::format("{}{}{}", keys.empty() ? "" : ", ", key, entry.damaged ? " (damaged)" : "");
        MarkDirty(key);
        Take(std::move(entry.row), entry.damaged);
    }
    return fmt::format("; {} value{} {} carried over from it{}: {}", best.size(), best.size() == 1 ? "" : "s",
                       best.size() == 1 ? "was" : "were",
                       repaired > 0 ? fmt::format(" ({} put right from one damaged bit)", repaired) : std::string(),
                       keys);
}

}  // namespace engine
