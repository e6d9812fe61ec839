/*
 * Looks up facts about a folder's file system and renames a database together with its side files.
 * MoveAside ties the helpers together: UtcStamp goes into the new name, and WithSuffix pairs each
 * side file with its place beside the target. Failed lookups and renames come back as values
 * instead of exceptions.
 */
#include "engine/storage/StoreFiles.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/statvfs.h>

namespace engine::storefiles {

std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail leaves out blocks reserved for the superuser and counts in f_frsize units: 1000
    // blocks of 4096 give 4,096,000 bytes. Widening first keeps the product in 64 bits.
    return std::uint64_t{info.f_bavail} * info.f_frsize;
}

bool ReadOnlyFileSystem(const std::filesystem::path& folder) {
    struct statvfs info {};
    // A failed lookup answers false.
    return ::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    // `+=` adds no separator, so "a.db" becomes "a.db-wal"; `/=` would name a child.
    result += std::string(suffix);
    return result;
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view label) {
    namespace fs = std::filesystem;
    using R = Result<fs::path>;
    const std::string base = fmt::format("{}.{}-{}", file.string(), label, UtcStamp());
    fs::path target = base;
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as a taken name. Tries
    // run base, base-2, base-3.
    for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found; ++n) {
        target = fmt::format("{}-{}", base, n);
    }
    std::vector<std::pair<fs::path, fs::path>> moved;
    auto undo = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            std::error_code ignored;
            // Errors are dropped so that the caller hears of the rename that failed first.
            fs::rename(it->second, it->first, ignored);
        }
    };
    fs::rename(file, target, ec);
    // Nothing has moved yet, so there is nothing to undo.
    if (ec) return R::Fail(fmt::format("cannot move it to {}: {}", target.string(), ec.message()));
    moved.emplace_back(file, target);
    // A side file left behind would be read as the fresh store's own.
    for (const std::string_view side : sideFiles) {
        const fs::path from = WithSuffix(file, side);
        if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) {
            continue;
        }
        // The suffix follows the whole new name, number included, so SQLite still finds the side
        // file as the target's own.
        const fs::path to = WithSuffix(target, side);
        fs::rename(from, to, ec);
        if (ec) {
            undo();
            return R::Fail(fmt::format("cannot move {} to {}: {}", from.string(), to.string(), ec.message()));
        }
        moved.emplace_back(from, to);
    }
    return R::Ok(target);
}

}  // namespace engine::storefiles
