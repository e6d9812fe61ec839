#pragma once

// The checksum every stored row carries: CRC-32 (the common polynomial) over
// the key, the value's SQLite type and the value's bytes, so a damaged key,
// a damaged value and a value read as another type all fail the check. A
// single flipped bit in the key, the value or the checksum itself can be
// put right, since this CRC tells every single-bit error of rows this size
// apart. Internal to the storage folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace engine::rowcheck {

// `bytes`: the text or blob; for an integer its 8 bytes little-endian, for a
// real those of its bit pattern; empty for a null.
std::uint32_t Checksum(std::string_view key, int type, std::string_view bytes);

// The 8 bytes Checksum() takes for an integer (or a real's bit pattern).
std::string IntegerBytes(std::uint64_t value);

// A row that failed its check, put right when exactly one bit of it was
// flipped. Returns false, changing nothing, when no single flip explains it.
// `key` and `bytes` are changed in place when the flip was in one of them.
bool RepairOneBit(std::string& key, int type, std::string& bytes, std::uint32_t stored);

// One row as stored, its value in the bytes Checksum() takes.
struct StoredRow {
    std::int64_t rowid = 0;
    std::string key;
    int type = 0;                          // SQLite's column type of the value
    std::string bytes;                     // as Checksum() takes them
    std::optional<std::int64_t> checksum;  // absent: written before rows had one
};

// The row at the statement's current step, from columns (rowid, key, value,
// checksum).
StoredRow ReadRow(sqlite3_stmt* statement);

// What checking a row found.
enum class Verdict {
    Sound,      // it matches its checksum
    Unchecked,  // written without one
    Repaired,   // one flipped bit, put right (the key may have changed)
    Damaged,    // it does not match, and no single flip explains it
};
Verdict Check(StoredRow& row);

// The integer or real a row holds (bytes as Checksum() takes them).
std::int64_t IntegerOf(const StoredRow& row);
double RealOf(const StoredRow& row);

}  // namespace engine::rowcheck
