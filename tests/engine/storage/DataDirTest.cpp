/*
 * Checks how the data folder is chosen, created and locked against a second user. Resolve turns
 * the explicit setting and two environment values into a path, and Open creates that folder and
 * holds its lock for as long as the returned object, or the one it was moved into, lives. The lock
 * tests work on real files in scratch folders, partly with a forked process and the /proc entries
 * of Linux. Refusals must come with a message that tells the user which path is meant.
 */
#include "engine/storage/DataDir.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using verdant::test::ScratchDir;

namespace fs = std::filesystem;

namespace engine {
namespace {

// A null pointer stands for a variable that is not set, an empty string for one that is set to
// nothing.
struct ResolveCase {
    const char* name;
    const char* explicitDir;
    const char* xdgDataHome;
    const char* home;
    std::string expected;  // relative: against the working directory
};

class DataDirResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(DataDirResolveTest, PicksTheFolder) {
    const ResolveCase& c = GetParam();
    fs::path expected = c.expected;
    // An empty expected path means that no folder could be found. It must stay empty, or it would
    // turn into the working directory.
    if (!expected.empty() && expected.is_relative()) {
        expected = fs::current_path() / expected;
    }
    // Path comparison goes by elements, so /srv/play/ and /srv/play are not equal. The trailing
    // slash case therefore proves that Resolve removes the slash.
    EXPECT_EQ(DataDir::Resolve(c.explicitDir, c.xdgDataHome, c.home), expected);
}

// An explicit folder wins and is used as it is. After that comes an absolute XDG folder with
// verdant appended, then .local/share/verdant under the home folder. A relative or empty XDG value
// is passed over as if it were not set.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirResolveTest,
    testing::Values(ResolveCase{"Explicit", "/srv/play", "/xdg", "/home/p", "/srv/play"},
                    ResolveCase{"ExplicitRelative", "saves/one", nullptr, "/home/p", "saves/one"},
                    ResolveCase{"ExplicitTrailingSlash", "/srv/play/", nullptr, nullptr, "/srv/play"},
                    ResolveCase{"ExplicitDots", "/srv/./x/../play", nullptr, nullptr, "/srv/play"},
                    ResolveCase{"Xdg", "", "/xdg/data", "/home/p", "/xdg/data/verdant"},
                    ResolveCase{"XdgRelativeIgnored", "", "xdg/data", "/home/p", "/home/p/.local/share/verdant"},
                    ResolveCase{"XdgEmptyIgnored", "", "", "/home/p", "/home/p/.local/share/verdant"},
                    ResolveCase{"Home", "", nullptr, "/home/p", "/home/p/.local/share/verdant"},
                    ResolveCase{"Nothing", "", nullptr, nullptr, ""}, ResolveCase{"EmptyHome", "", nullptr, "", ""}),
    [](const testing::TestParamInfo<ResolveCase>& param) { return std::string(param.param.name); });

TEST(DataDirTest, CreatesTheFolderAndItsParents) {
    ScratchDir scratch;
    const fs::path dir = scratch / "a/b/verdant";
    auto opened = DataDir::Open(dir);
    ASSERT_TRUE(opened) << opened.Message();
    EXPECT_EQ(opened.Value().Path(), dir);
    EXPECT_EQ(opened.Value().File("settings.sqlite3"), dir / "settings.sqlite3");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::exists(dir / DataDir::LockFileName));
    struct stat info {};
    ASSERT_EQ(::stat((scratch / "a").c_str(), &info), 0);
    // The folder a is only a parent on the way to the data folder, yet it too must be open to its
    // owner alone. The mask drops the file type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DataDirTest, SecondOpenIsRefusedUntilTheFirstLetsGo) {
    ScratchDir scratch;
    auto opened = DataDir::Open(scratch.Path());
    ASSERT_TRUE(opened) << opened.Message();
    // Moving the object into an optional lets the test destroy it at a chosen moment with reset.
    std::optional<DataDir> first = std::move(opened.Value());

    // flock belongs to the open file description, so a second open in the
    // same process conflicts just as another process would.
    auto second = DataDir::Open(scratch.Path());
    EXPECT_FALSE(second);
    EXPECT_NE(second.Message().find("another copy of Verdant"), std::string::npos) << second.Message();
    EXPECT_NE(second.Message().find(scratch.Path().string()), std::string::npos) << second.Message();
    // The holder is this very process, so the message must carry its own process ID.
    EXPECT_NE(second.Message().find(std::to_string(::getpid())), std::string::npos) << second.Message();

    // A moved-to object keeps the lock.
    DataDir moved = std::move(*first);
    // This destroys the moved-from object, which must no longer release the lock.
    first.reset();
    EXPECT_FALSE(DataDir::Open(scratch.Path()));

    { DataDir released = std::move(moved); }
    // The inner scope has ended and destroyed the last owner, so the folder can be opened again.
    EXPECT_TRUE(DataDir::Open(scratch.Path()));
}

TEST(DataDirTest, AnotherProcessIsRefused) {
    ScratchDir scratch;
    auto held = DataDir::Open(scratch.Path());
    ASSERT_TRUE(held);
    // The child inherits the parent's descriptor, but its own Open makes a new open file
    // description, which conflicts with the lock.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto other = DataDir::Open(scratch.Path());
        // The child reports through its exit status. Leaving with _exit skips destructors and exit
        // handlers, so the copy of held is not torn down and the test program does not finish a
        // second time.
        const bool refusedByName = !other && other.Message().find(scratch.Path().string()) != std::string::npos;
        ::_exit(refusedByName ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A flock lasts until the last descriptor of its open file description is closed. A program
// started from here that inherited the descriptor could keep the folder locked after this process
// has ended.
TEST(DataDirTest, LockIsNotInheritedAcrossExec) {
    ScratchDir scratch;
    auto held = DataDir::Open(scratch.Path());
    ASSERT_TRUE(held);
    const fs::path lock = scratch / DataDir::LockFileName;
    bool found = false;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        // A link that can't be read gives an empty path, which differs from the lock's path and is
        // skipped like other files.
        if (fs::read_symlink(entry.path(), ignored) != lock) {
            continue;
        }
        found = true;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string field;
        std::string flags;
        while (info >> field) {
            if (field == "flags:") {
                info >> flags;
            }
        }
        // The kernel prints the flags in octal, hence the base of 8 and the octal mask.
        EXPECT_NE(std::stoul(flags, nullptr, 8) & 02000000u, 0u) << "O_CLOEXEC missing, flags " << flags;
    }
    // Without this check the test would pass even if no descriptor for the lock file turned up.
    EXPECT_TRUE(found);
}

TEST(DataDirTest, BadFoldersAreNamedAndLeftAlone) {
    ScratchDir scratch;
    const fs::path file = scratch / "plain-file";
    std::ofstream(file) << "keep me";

    // One path is itself a plain file, the other would need that file to be a folder. Both must
    // fail without touching its content.
    for (const fs::path& bad : {file, file / "below"}) {
        auto opened = DataDir::Open(bad);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.Message().find(bad.string()), std::string::npos) << opened.Message();
    }
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");

    // An empty path is what Resolve returns when it finds nothing, so the message points to the
    // option that sets a folder.
    auto none = DataDir::Open({});
    EXPECT_FALSE(none);
    EXPECT_NE(none.Message().find("--data-dir"), std::string::npos) << none.Message();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The lock file can be deleted while a copy runs; the folder it locks too
// cannot be, so a second copy is still refused.
TEST(DataDirLock, DeletingTheLockFileLetsNoSecondCopyIn) {
    ScratchDir scratch;
    auto held = DataDir::Open(scratch.Path());
    ASSERT_TRUE(held) << held.Message();
    fs::remove(scratch / DataDir::LockFileName);
    // A lock file created anew under the same name would be a different file with no lock on it,
    // so the refusal has to come from the lock on the folder.
    auto second = DataDir::Open(scratch.Path());
    EXPECT_FALSE(second);
    EXPECT_NE(second.Message().find("another copy of Verdant"), std::string::npos) << second.Message();
}

TEST(DataDirLock, ADanglingSymlinkAsTheLockFileIsNamedWithWhatToDo) {
    ScratchDir scratch;
    const fs::path lock = scratch / DataDir::LockFileName;
    // The link's target does not exist, so following it would find no file although the name is
    // taken.
    fs::create_symlink(scratch / "gone", lock);
    auto opened = DataDir::Open(scratch.Path());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.Message().find(lock.string()), std::string::npos) << opened.Message();
    EXPECT_NE(opened.Message().find("symbolic link"), std::string::npos) << opened.Message();
    EXPECT_NE(opened.Message().find("delete it"), std::string::npos) << opened.Message();
    // is_symlink looks at the link itself, while exists would follow it and return false here.
    EXPECT_TRUE(fs::is_symlink(lock)) << "left as it was";
}

}  // namespace
}  // namespace engine
