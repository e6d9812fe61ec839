#pragma once

#include <filesystem>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// The folder that holds what the game keeps between launches, held by this
// process alone: an exclusive flock on the folder itself (and one on
// <dir>/verdant.lock, which names the holder and keeps out copies of the game
// that lock only the file) lasts as long as the DataDir object (and its
// moved-to successors). Deleting the lock file does not let a second copy
// in. The descriptors are close-on-exec, so programs the game starts do not
// keep the folder locked.
class DataDir {
public:
    // Name of the lock file inside the folder.
    static constexpr std::string_view LockFileName = "verdant.lock";

    // Where the data folder is: explicitDir when not empty (made absolute
    // against the working directory), else $XDG_DATA_HOME/verdant when that
    // is an absolute path, else $HOME/.local/share/verdant, else the same
    // under the account's home directory. Empty when none of them is known.
    [[nodiscard]] static std::filesystem::path Resolve(std::string_view explicitDir);

    // Resolve() with the two environment values given (null: unset), so the
    // rule can be checked without touching the environment. Does not look up
    // the account's home directory.
    [[nodiscard]] static std::filesystem::path Resolve(std::string_view explicitDir, const char* xdgDataHome,
                                                       const char* home);

    // Creates the folder and its parents as needed (mode 0700) and takes the
    // lock. Fails, touching nothing inside the folder, when the path is empty,
    // is not a folder, cannot be created, or another process (or another
    // DataDir in this one) holds the lock.
    static Result<DataDir> Open(const std::filesystem::path& dir);

    DataDir(DataDir&& other) noexcept;
    DataDir& operator=(DataDir&& other) noexcept;
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    // Releases the lock.
    ~DataDir();

    // The absolute path of the folder.
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // The path of a file inside the folder.
    [[nodiscard]] std::filesystem::path File(std::string_view name) const { return path_ / name; }

private:
    DataDir(std::filesystem::path path, int lockFd, int dirFd)
        : path_(std::move(path)), lockFd_(lockFd), dirFd_(dirFd) {}
    void Release();

    std::filesystem::path path_;
    int lockFd_ = -1;
    int dirFd_ = -1;
};

}  // namespace engine
