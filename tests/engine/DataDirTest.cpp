/*
 * Checks how the data folder is chosen, created and locked. The table of cases feeds plain values
 * to DataDir::Resolve, with no folder made. The other tests open real folders under a ScratchDir
 * of their own and judge the result from outside: file modes on disk, a second open, a forked
 * child, and the descriptor table in /proc. A folder counts as held for as long as the DataDir
 * that came out of Open lives, so the scopes and moves in these tests are part of what is tested.
 */
#include "engine/DataDir.h"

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

// The inputs are C strings so that a row can pass null as well as an empty string; both must fall
// through to the next choice.
struct ResolveCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    const char* explicitDir;
    const char* xdgDataHome;
    const char* home;
    std::string expected; // relative: against the working directory
};

class DataDirResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(DataDirResolveTest, PicksTheFolder) {
    const ResolveCase& c = GetParam();
    fs::path expected = c.expected;
    // An empty expectation stays empty: joined to the working directory it would turn into that
    // directory, and the rows that expect no folder would compare against the wrong path.
    if (!expected.empty() && expected.is_relative()) {
        expected = fs::current_path() / expected;
    }
    // Path equality compares element by element and does not look at the disk. "/srv/play/" and
    // "/srv/play" are unequal, so the trailing slash row passes only if Resolve strips the slash.
    EXPECT_EQ(DataDir::Resolve(c.explicitDir, c.xdgDataHome, c.home), expected);
}

// The rows fix the precedence: explicit folder, then an absolute xdgDataHome, then home. "verdant"
// is appended to the last two but not to an explicit folder, which is used as given once tidied.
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
                    ResolveCase{"Nothing", "", nullptr, nullptr, ""},
                    ResolveCase{"EmptyHome", "", nullptr, "", ""}),
    [](const testing::TestParamInfo<ResolveCase>& param) { return std::string(param.param.name); });

TEST(DataDirTest, CreatesTheFolderAndItsParents) {
    ScratchDir scratch;
    const fs::path dir = scratch / "a/b/verdant";
    DataDir::OpenResult opened = DataDir::Open(dir);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(opened.dir->Path(), dir);
    EXPECT_EQ(opened.dir->File("settings.sqlite3"), dir / "settings.sqlite3");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::exists(dir / DataDir::LockFileName));
    struct stat info {};
    // Looks at the outermost created parent, not the leaf, because the owner-only mode must hold
    // for the whole new chain. The mask drops the file type bits from st_mode.
    ASSERT_EQ(::stat((scratch / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DataDirTest, SecondOpenIsRefusedUntilTheFirstLetsGo) {
    ScratchDir scratch;
    // Takes just the DataDir out of the result, which dies at the end of this statement; the lock
    // has to travel with the object.
    std::optional<DataDir> first = std::move(DataDir::Open(scratch.Path()).dir);
    ASSERT_TRUE(first);

    // flock belongs to the open file description, so a second open in the
    // same process conflicts just as another process would.
    DataDir::OpenResult second = DataDir::Open(scratch.Path());
    EXPECT_FALSE(second);
    EXPECT_NE(second.error.find("another copy of Verdant"), std::string::npos) << second.error;
    EXPECT_NE(second.error.find(scratch.Path().string()), std::string::npos) << second.error;
    // The holder named in the message is this very process, since both opens happen here.
    EXPECT_NE(second.error.find(std::to_string(::getpid())), std::string::npos) << second.error;

    // A moved-to object keeps the lock.
    DataDir moved = std::move(*first);
    // Destroys the moved-from object, which must not release the lock that `moved` now holds.
    first.reset();
    EXPECT_FALSE(DataDir::Open(scratch.Path()));

    { DataDir released = std::move(moved); }
    // The lock went with `released` at its closing brace, although `moved` is still in scope.
    EXPECT_TRUE(DataDir::Open(scratch.Path()));
}

TEST(DataDirTest, AnotherProcessIsRefused) {
    ScratchDir scratch;
    DataDir::OpenResult held = DataDir::Open(scratch.Path());
    ASSERT_TRUE(held);
    // The child inherits the held descriptor, but its own Open creates a new open file
    // description, which conflicts with the inherited one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const DataDir::OpenResult other = DataDir::Open(scratch.Path());
        // The verdict goes back as an exit status, as a failed expectation in the child would not
        // reach the parent. Leaving through _exit also keeps the destructors of `scratch` and
        // `held` from running in the child.
        const bool refusedByName = !other && other.error.find(scratch.Path().string()) != std::string::npos;
        ::_exit(refusedByName ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DataDirTest, LockIsNotInheritedAcrossExec) {
    ScratchDir scratch;
    DataDir::OpenResult held = DataDir::Open(scratch.Path());
    ASSERT_TRUE(held);
    const fs::path lock = scratch / DataDir::LockFileName;
    bool found = false;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        // With an error code, an entry that cannot be read yields an empty path, which does not
        // match, instead of throwing.
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) != lock) {
            continue;
        }
        found = true;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string field;
        std::string flags;
        // The file is made of names and values split by white space, so reading word by word finds
        // the value right after "flags:".
        while (info >> field) {
            if (field == "flags:") {
                info >> flags;
            }
        }
        // The kernel prints the flags in octal, hence base 8 and an octal mask.
        EXPECT_NE(std::stoul(flags, nullptr, 8) & 02000000u, 0u) << "O_CLOEXEC missing, flags " << flags;
    }
    // Without this the test would pass when no descriptor matched the lock file.
    EXPECT_TRUE(found);
}

TEST(DataDirTest, BadFoldersAreNamedAndLeftAlone) {
    ScratchDir scratch;
    const fs::path file = scratch / "plain-file";
    // The temporary stream closes at the end of the statement, so the text is on disk before Open
    // is tried.
    std::ofstream(file) << "keep me";

    // One path is a file itself, the other has a file as its parent; neither can become a folder.
    for (const fs::path& bad : {file, file / "below"}) {
        DataDir::OpenResult opened = DataDir::Open(bad);
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.error.find(bad.string()), std::string::npos) << opened.error;
    }
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");

    // An empty path is what Resolve gives when it has nothing to go on; the message must then
    // point the player to the option.
    DataDir::OpenResult none = DataDir::Open({});
    EXPECT_FALSE(none);
    EXPECT_NE(none.error.find("--data-dir"), std::string::npos) << none.error;
}

} // namespace
} // namespace engine
