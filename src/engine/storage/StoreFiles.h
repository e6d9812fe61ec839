#pragma once

// The store's files on disk: side files, names with a time in them, and
// moving a file aside. Internal to the storage folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine::storefiles {

// The files SQLite keeps beside a database.
inline constexpr std::string_view sideFiles[] = {"-wal", "-shm", "-journal"};

// `file` with `suffix` appended to its name.
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix);
// The time now as 20270102T033550Z.
std::string UtcStamp();
// Free bytes for this user on the file system holding `folder`.
std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder);
// Whether the file system holding `folder` is mounted read-only.
bool ReadOnlyFileSystem(const std::filesystem::path& folder);
// Renames `file` and its side files to `<file>.<label>-<UTC time>` (and a
// number when that is taken), all or none. The new name.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view label);

}  // namespace engine::storefiles
