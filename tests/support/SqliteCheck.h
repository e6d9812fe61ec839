#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace verdant::test {

// What `pragma integrity_check` says of a database opened read-only ("ok"
// when sound), or "cannot open".
std::string IntegrityCheck(const std::filesystem::path& file);

inline bool StoreIsSound(const std::filesystem::path& file) { return IntegrityCheck(file) == "ok"; }

// Gives every row of the settings table the checksum the store writes, as
// for rows a test put there by hand (they would read as damaged).
void SignRows(sqlite3* db);

}  // namespace verdant::test
