#include "engine/storage/RowCheck.h"

#include <sqlite3.h>

#include <array>
#include <bit>

namespace engine::rowcheck {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> table = MakeTable();

std::uint32_t Update(std::uint32_t crc, std::string_view bytes) {
    for (const char b : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xffU] ^ (crc >> 8);
    }
    return crc;
}

// One step of the CRC over a zero byte: how a difference in the register
// carries on to the end of the message.
std::uint32_t Carry(std::uint32_t reg) { return table[reg & 0xffU] ^ (reg >> 8); }

}  // namespace

std::uint32_t Checksum(std::string_view key, int type, std::string_view bytes) {
    // The key's length first, so that no byte can move between key and value.
    const std::string length = IntegerBytes(key.size());
    std::uint32_t crc = 0xffffffffU;
    crc = Update(crc, length);
    crc = Update(crc, key);
    const char typeByte = static_cast<char>(type);
    crc = Update(crc, std::string_view(&typeByte, 1));
    crc = Update(crc, bytes);
    return crc ^ 0xffffffffU;
}

std::string IntegerBytes(std::uint64_t value) {
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xffU);
    }
    return bytes;
}

bool RepairOneBit(std::string& key, int type, std::string& bytes, std::uint32_t stored) {
    // The CRC is linear: flipping bit b of a byte with n bytes after it
    // changes the checksum by Carry^n(table[1 << b]), whatever the rest.
    const std::uint32_t difference = Checksum(key, type, bytes) ^ stored;
    if (difference == 0) {
        return true;
    }
    if (std::popcount(difference) == 1) {
        return true;  // the checksum itself took the flip
    }
    std::array<std::uint32_t, 8> change{};
    for (int bit = 0; bit < 8; ++bit) {
        change[static_cast<std::size_t>(bit)] = table[1U << bit];
    }
    auto findIn = [&](std::string& part) {
        for (std::size_t i = part.size(); i-- > 0;) {
            for (int bit = 0; bit < 8; ++bit) {
                if (change[static_cast<std::size_t>(bit)] == difference) {
                    part[i] = static_cast<char>(part[i] ^ (1 << bit));
                    return true;
                }
            }
            for (std::uint32_t& c : change) {
                c = Carry(c);
            }
        }
        return false;
    };
    if (findIn(bytes)) {
        return true;
    }
    for (std::uint32_t& c : change) {
        c = Carry(c);  // past the type byte
    }
    return findIn(key);
}

StoredRow ReadRow(sqlite3_stmt* statement) {
    StoredRow row;
    row.rowid = sqlite3_column_int64(statement, 0);
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    row.key.assign(key != nullptr ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
    row.type = sqlite3_column_type(statement, 2);
    if (row.type == SQLITE_INTEGER) {
        row.bytes = IntegerBytes(static_cast<std::uint64_t>(sqlite3_column_int64(statement, 2)));
    } else if (row.type == SQLITE_FLOAT) {
        row.bytes = IntegerBytes(std::bit_cast<std::uint64_t>(sqlite3_column_double(statement, 2)));
    } else if (row.type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        row.bytes.assign(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
    } else if (row.type == SQLITE_BLOB) {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 2));
        row.bytes.assign(blob != nullptr ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 2)));
    }
    if (sqlite3_column_type(statement, 3) == SQLITE_INTEGER) {
        row.checksum = sqlite3_column_int64(statement, 3);
    } else if (sqlite3_column_type(statement, 3) != SQLITE_NULL) {
        row.checksum = -1;  // never a checksum: fails the check
    }
    return row;
}

Verdict Check(StoredRow& row) {
    if (!row.checksum) {
        return Verdict::Unchecked;
    }
    if (*row.checksum >= 0 && *row.checksum <= 0xffffffffLL) {
        const auto stored = static_cast<std::uint32_t>(*row.checksum);
        if (Checksum(row.key, row.type, row.bytes) == stored) {
            return Verdict::Sound;
        }
        // Integers and reals are 8 bytes here; a flip that changed how
        // SQLite stored them shows as more than one bit and is not repaired.
        if (RepairOneBit(row.key, row.type, row.bytes, stored)) {
            row.checksum = Checksum(row.key, row.type, row.bytes);
            return Verdict::Repaired;
        }
    }
    return Verdict::Damaged;
}

std::int64_t IntegerOf(const StoredRow& row) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8 && i < row.bytes.size(); ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(row.bytes[i])} << (8 * i);
    }
    return static_cast<std::int64_t>(value);
}

double RealOf(const StoredRow& row) { return std::bit_cast<double>(static_cast<std::uint64_t>(IntegerOf(row))); }

}  // namespace engine::rowcheck
