/*
 * Finds the folder for the game's persistent files, creates it if missing, and holds it for one
 * process through flock. Resolve computes a path; Open takes one, makes the directories, opens the
 * folder and the lock file in it, and locks both without waiting. The two descriptors then belong
 * to the returned object, and a move passes them on and leaves -1 behind, so they are closed once.
 * Release, run by the destructor and by move assignment, is what ends the locks.
 */
#include "engine/storage/DataDir.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// mkdir -p with mode 0700 for what it creates.
Result<void> MakeDirectories(const fs::path& dir) {
    // Grows one component at a time: for /a/b it checks /, then /a, then /a/b.
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        struct stat info {};
        if (::stat(partial.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return Result<void>::Fail(fmt::format("{} is not a folder", partial.string()));
            }
            continue;
        }
        // EEXIST is let through because another process may create the same folder between the
        // stat and this call.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return Result<void>::Fail(fmt::format("cannot create {}: {}", partial.string(), ErrnoText(errno)));
        }
    }
    return Result<void>::Ok();
}

// The process id the holder wrote into the lock file, or 0.
long ReadHolderPid(int fd) {
    // The last byte is left out of the read and stays zero, so strtol finds a terminator. Text
    // with no leading number gives 0, like an empty file.
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) {
        return 0;
    }
    return std::strtol(buffer, nullptr, 10);
}

// Lexically normal, without a trailing separator.
fs::path Normal(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // Normalizing /a/b/ keeps the last separator and so an empty filename; parent_path then gives
    // /a/b. The root has no relative path and stays as it is.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// Not logged: the caller says it, once.
Result<DataDir> Fail(std::string error) { return Result<DataDir>::Fail(std::move(error)); }

}  // namespace

fs::path DataDir::Resolve(std::string_view explicitDir, const char* xdgDataHome, const char* home) {
    if (!explicitDir.empty()) {
        std::error_code ignored;
        fs::path absolute = fs::absolute(fs::path(explicitDir), ignored);
        // With an error code, fs::absolute returns an empty path on failure instead of throwing;
        // the folder is then used as given.
        return Normal(absolute.empty() ? fs::path(explicitDir) : absolute);
    }
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return Normal(fs::path(xdgDataHome) / "verdant");
    }
    if (home != nullptr && home[0] != '\0') {
        return Normal(fs::path(home) / ".local/share/verdant");
    }
    return {};
}

fs::path DataDir::Resolve(std::string_view explicitDir) {
    fs::path resolved = Resolve(explicitDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!resolved.empty()) {
        return resolved;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        // The strings of entry point into buffer, which must therefore live until this call
        // returns.
        return Resolve({}, nullptr, found->pw_dir);
    }
    return {};
}

Result<DataDir> DataDir::Open(const fs::path& dir) {
    if (dir.empty()) {
        return Fail("no data folder: pass --data-dir DIR, or set XDG_DATA_HOME or HOME");
    }
    if (const Result<void> made = MakeDirectories(dir); !made) {
        return Fail(fmt::format("cannot use the data folder {}: {}", dir.string(), made.Message()));
    }
    // The lock is on the folder itself, which cannot be deleted from under
    // a running copy as the lock file can; the file names the holder.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return Fail(fmt::format("cannot open the data folder {}: {}", dir.string(), ErrnoText(errno)));
    }
    const fs::path lockPath = dir / LockFileName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Saved at once, since the calls below can overwrite errno.
        const int error = errno;
        ::close(dirFd);
        std::error_code ec;
        // O_NOFOLLOW makes open fail with ELOOP on a link; the status check also catches a link
        // when open failed with another error.
        if (error == ELOOP || fs::is_symlink(fs::symlink_status(lockPath, ec))) {
            const fs::path target = fs::read_symlink(lockPath, ec);
            return Fail(fmt::format(
                "the lock file {} is a symbolic link{}, which the game does not follow; "
                "delete it (rm {}) and start again",
                lockPath.string(), ec ? std::string() : fmt::format(" (to {})", target.string()), lockPath.string()));
        }
        return Fail(fmt::format("cannot open the lock file {}: {}", lockPath.string(), ErrnoText(error)));
    }
    // Both: a copy of the game from before the folder was locked takes the file.
    for (const int held : {dirFd, fd}) {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
        if (::flock(held, LOCK_EX | LOCK_NB) == 0) {
            continue;
        }
        const int error = errno;
        // Read while fd is still open; 0 leaves the process out of the message.
        const long holder = error == EWOULDBLOCK ? ReadHolderPid(fd) : 0;
        ::close(fd);
        ::close(dirFd);
        if (error == EWOULDBLOCK) {
            const std::string who = holder > 0 ? fmt::format(" (process {})", holder) : std::string();
            return Fail(
                fmt::format("another copy of Verdant{} is using the data folder {}; close it or pass "
                            "--data-dir with another folder",
                            who, dir.string()));
        }
        return Fail(
            fmt::format("cannot lock {}: {}", held == dirFd ? dir.string() : lockPath.string(), ErrnoText(error)));
    }
    // The holder's pid, for the message another copy shows; best effort.
    const std::string pid = fmt::format("{}\n", static_cast<long>(::getpid()));
    // Reached with both locks held, so a failed attempt leaves the holder's pid in place.
    // Truncating drops the rest of a longer old entry: 42 written over 12345 would leave 45 on a
    // second line.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return Result<DataDir>::Ok(DataDir(dir, fd, dirFd));
}

DataDir::DataDir(DataDir&& other) noexcept
    : path_(std::move(other.path_)), lockFd_(other.lockFd_), dirFd_(other.dirFd_) {
    // Otherwise the source's destructor would close the descriptors and drop the locks this object
    // now holds.
    other.lockFd_ = -1;
    other.dirFd_ = -1;
}

DataDir& DataDir::operator=(DataDir&& other) noexcept {
    if (this != &other) {
        // Comes first because overwriting open descriptors would leave the old folder locked with
        // nothing left to close them.
        Release();
        path_ = std::move(other.path_);
        lockFd_ = other.lockFd_;
        dirFd_ = other.dirFd_;
        other.lockFd_ = -1;
        other.dirFd_ = -1;
    }
    return *this;
}

DataDir::~DataDir() { Release(); }

void DataDir::Release() {
    for (int* fd : {&lockFd_, &dirFd_}) {
        // Closed descriptors are -1, so a second call does nothing.
        if (*fd >= 0) {
            ::close(*fd);  // closing the last descriptor drops the flock
            *fd = -1;
        }
    }
}

}  // namespace engine
