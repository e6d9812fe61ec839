#pragma once

#include <filesystem>
#include <string>

namespace verdant::test {

// What `pragma integrity_check` says of a database opened read-only ("ok"
// when sound), or "cannot open".
std::string IntegrityCheck(const std::filesystem::path& file);

inline bool StoreIsSound(const std::filesystem::path& file) { return IntegrityCheck(file) == "ok"; }

}  // namespace verdant::test
