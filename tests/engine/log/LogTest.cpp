/*
 * Follows log text through three stages: colour markup turned into plain or ANSI text, lines
 * collected by a LogCapture, and the bytes that reach stderr. The output tests point file
 * descriptor 2 at a file or a pseudo-terminal, log something and read back what arrived. Stderr,
 * the colour mode and environment variables belong to the whole process, so scoped helpers and
 * TearDown put them back for later tests.
 */
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"
#include "engine/log/LogMarkup.h"

#include "support/LogLine.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using verdant::test::ScratchDir;

namespace engine {
namespace {

// One row of the markup table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct MarkupCase {
    const char* name;
    std::string input;
    std::string stripped;
    std::string ansi;
};

class LogMarkupTest : public testing::TestWithParam<MarkupCase> {};

// A closing tag returns to the colour around it, not straight to the default. In the nested row,
// the inner close writes code 196 again for the outer red, and only the outer close writes 39, the
// terminal's default foreground. A tag that is not understood stays as text together with its own
// close, so that close does not end an outer colour. A colour left open is reset at the end of the
// text.
TEST_P(LogMarkupTest, StripsAndColours) {
    const MarkupCase& c = GetParam();
    EXPECT_EQ(LogMarkup::Strip(c.input), c.stripped);
    EXPECT_EQ(LogMarkup::ToAnsi(c.input), c.ansi);
}

// Palette entries: red 196, green 28, orange 214, yellow 226, #123456 23, white 231.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogMarkupTest,
    testing::Values(MarkupCase{"Plain", "Player Speed: 4", "Player Speed: 4", "Player Speed: 4"},
                    MarkupCase{"Empty", "", "", ""},
                    MarkupCase{"Named", "State changed to <color=orange>Game</color>", "State changed to Game",
                               "State changed to \x1b[38;5;214mGame\x1b[39m"},
                    MarkupCase{"Nested", "<color=red>a<color=green>b</color>c</color>d", "abcd",
                               "\x1b[38;5;196ma\x1b[38;5;28mb\x1b[38;5;196mc\x1b[39md"},
                    MarkupCase{"Hex", "<color=#123456>x</color>", "x", "\x1b[38;5;23mx\x1b[39m"},
                    MarkupCase{"HexWithAlpha", "<color=#FF0000FF>x</color>", "x", "\x1b[38;5;196mx\x1b[39m"},
                    MarkupCase{"ShortHex", "<color=#fff>x</color>", "x", "\x1b[38;5;231mx\x1b[39m"},
                    MarkupCase{"AnyCase", "<COLOR=Red>x</Color>", "x", "\x1b[38;5;196mx\x1b[39m"},
                    MarkupCase{"Quoted", "<color=\"yellow\">x</color>", "x", "\x1b[38;5;226mx\x1b[39m"},
                    MarkupCase{"UnknownColourKeptWithItsClose", "<color=banana>x</color>", "<color=banana>x</color>",
                               "<color=banana>x</color>"},
                    MarkupCase{"BadHexKept", "<color=#12>x</color>", "<color=#12>x</color>", "<color=#12>x</color>"},
                    MarkupCase{"UnknownInsideKnown", "<color=red>a<color=nope>b</color>c</color>",
                               "a<color=nope>b</color>c", "\x1b[38;5;196ma<color=nope>b</color>c\x1b[39m"},
                    MarkupCase{"OtherTagsKept", "<b>bold</b> <size=20>x</size>", "<b>bold</b> <size=20>x</size>",
                               "<b>bold</b> <size=20>x</size>"},
                    MarkupCase{"StrayClose", "a</color>b", "a</color>b", "a</color>b"},
                    MarkupCase{"NeverClosed", "<color=red>rest", "rest", "\x1b[38;5;196mrest\x1b[39m"},
                    MarkupCase{"NoClosingBracket", "<color=red and more", "<color=red and more", "<color=red and more"},
                    MarkupCase{"BracketBeforeEnd", "<color=<color=red>x</color>", "<color=x",
                               "<color=\x1b[38;5;196mx\x1b[39m"},
                    MarkupCase{"FormatCharacters", "100% {0} <> </", "100% {0} <> </", "100% {0} <> </"}),
    [](const testing::TestParamInfo<MarkupCase>& param) { return std::string(param.param.name); });

// The sink renders every line into one kept buffer: a line shorter than the
// last must not give the buffer back (libc++ 13's reserve shrinks), or
// logging in play allocates.
TEST(LogMarkupBuffer, AShorterLineKeepsTheBufferItFits) {
    std::string out;
    // The longest line comes first and sets the capacity that the later ones must fit in.
    LogMarkup::AppendAnsi(std::string(600, 'x'), out);
    const std::size_t room = out.capacity();
    const char* const buffer = out.data();
    // The lengths go up again after the first drop. If the 10-character line had shrunk the
    // buffer, the 300-character one would have to allocate.
    for (const std::size_t length : {10u, 300u, 590u, 0u}) {
        SCOPED_TRACE(length);
        out.clear();
        LogMarkup::AppendStripped(std::string(length, 'y'), out);
        EXPECT_EQ(out, std::string(length, 'y'));
        EXPECT_EQ(out.capacity(), room);
        // The address is compared as well, since a new buffer of the same size would pass the
        // capacity check.
        EXPECT_EQ(out.data(), buffer);
    }
}

TEST(LogCaptureTest, RecordsLevelAndPlainText) {
    LogCapture capture;
    Log::Info("State changed to <color=orange>Game</color>");
    // The arguments go in between the colour tags, and the capture still receives the finished
    // text without any markup.
    Log::Error(
        "You are trying to make math operation between two items with different type.<color=orange>{}"
        "</color> and <color=orange>{}</color>",
        "coin", "gem");
    Log::Info("Player Speed: {0}", 4.5f);
    // With no arguments the text is not read as a format string. Otherwise the braces here would
    // be taken for a placeholder that does not exist.
    Log::Info("braces stay {as written} without arguments");

    const std::vector<LogLine> expected{
        {LogLevel::Info, "State changed to Game"},
        {LogLevel::Error, "You are trying to make math operation between two items with different type.coin and gem"},
        {LogLevel::Info, "Player Speed: 4.5"},
        {LogLevel::Info, "braces stay {as written} without arguments"},
    };
    EXPECT_EQ(capture.Lines(), expected);
    // Contains needs the level to match and looks for the text anywhere in a line, so the same
    // words at another level do not count.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "different type.coin"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "different type.coin"));
}

// Captures can be nested, and each records what is logged while it is alive. The inner one does
// not take its line away from the outer one, and lines from before a capture began do not appear
// in it.
TEST(LogCaptureTest, SeesOnlyItsOwnLifetime) {
    Log::Info("before");
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("both");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("outer only");
    ASSERT_EQ(outer.Lines().size(), 2u);
    EXPECT_EQ(outer.Lines()[0].text, "both");
    EXPECT_EQ(outer.Lines()[1].text, "outer only");
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}

TEST(LogCaptureTest, TakesLinesFromManyThreads) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop changes its variable while
        // earlier threads may still be running.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                Log::Info("thread {} line {}", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 4 threads of 50 lines make 200. They are joined first, so no line is still on its way when
    // the count is read; the order between threads is not checked.
    EXPECT_EQ(capture.Lines().size(), 200u);
}

// Points stderr (fd 2) somewhere else while alive.
class StderrRedirect {
public:
    explicit StderrRedirect(int target) {
        // Text still buffered belongs to the old target, so it is flushed before the descriptor
        // changes. The duplicate made next is the only way back to the original stderr.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(target, STDERR_FILENO);
    }
    ~StderrRedirect() {
        // Flushed while the redirect still holds, so text written during its life reaches the
        // target and not the restored stderr.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore stderr and close the saved descriptor a second time.
    StderrRedirect(const StderrRedirect&) = delete;
    StderrRedirect& operator=(const StderrRedirect&) = delete;

private:
    int saved_ = -1;
};

class LogOutputTest : public testing::Test {
protected:
    // The colour mode is global and would otherwise carry over into later tests.
    void TearDown() override { Log::SetColorMode(LogColorMode::Auto); }

    // What the log writes to stderr for the lines, stderr being a file.
    std::string WrittenToFile(LogColorMode mode, LogLevel level, const std::string& text) {
        const std::filesystem::path file = dir_ / "stderr.txt";
        // Truncating lets one test call this several times with the same file and read back only
        // the latest line.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        {
            // The inner scope ends the redirect, and with it flushes stderr, before the file is
            // closed and read.
            StderrRedirect redirect(fd);
            Log::SetColorMode(mode);
            Log::Write(level, text);
        }
        ::close(fd);
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    ScratchDir dir_;
};

TEST_F(LogOutputTest, ForcedColourWritesAnsi) {
    const std::string out = WrittenToFile(LogColorMode::Always, LogLevel::Info, "hot <color=red>lava</color>!");
    // The line is searched for, not compared whole, because other text stands in front of the
    // level. The newline in the pattern shows that nothing follows the message.
    EXPECT_NE(out.find("[info] hot \x1b[38;5;196mlava\x1b[39m!\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("<color"), std::string::npos);
}

TEST_F(LogOutputTest, ForcedColourShowsErrorLevelInRed) {
    const std::string out = WrittenToFile(LogColorMode::Always, LogLevel::Error, "broken");
    // Only the level's name is coloured, with the standard ANSI red 31; the brackets and the
    // message keep the default colour.
    EXPECT_NE(out.find("[\x1b[31merror\x1b[39m] broken\n"), std::string::npos) << out;
}

TEST_F(LogOutputTest, ForcedColourShowsWarningLevelInYellowAndCapturesItAsAWarning) {
    // The capture is alive during the redirect, which shows that one call both writes to stderr
    // and reaches the capture. The level prints as "warning" although the enum calls it Warn.
    LogCapture capture;
    const std::string out = WrittenToFile(LogColorMode::Always, LogLevel::Warn, "no multisampling");
    EXPECT_NE(out.find("[\x1b[33mwarning\x1b[39m] no multisampling\n"), std::string::npos) << out;
    EXPECT_TRUE(capture.Contains(LogLevel::Warn, "no multisampling"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "no multisampling"));
}

TEST_F(LogOutputTest, PlainModesStripMarkup) {
    // Auto gives plain text here because stderr is a regular file and not a terminal.
    for (const LogColorMode mode : {LogColorMode::Never, LogColorMode::Auto}) {
        const std::string out = WrittenToFile(mode, LogLevel::Info, "hot <color=red>lava</color>!");
        EXPECT_NE(out.find("[info] hot lava!\n"), std::string::npos) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    }
}

// Code that logs through spdlog itself (the renderer's GL line, say) writes
// lines in the same format as Log, without a date.
TEST_F(LogOutputTest, SpdlogsOwnCallsWriteTheSameFormat) {
    const std::filesystem::path file = dir_ / "stderr.txt";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        StderrRedirect redirect(fd);
        // Without colour the level name holds no escape codes, so each line can be matched as
        // plain text.
        Log::SetColorMode(LogColorMode::Never);
        Log::Info("through Log");
        spdlog::info("GL: {}", "through spdlog");
        spdlog::error("an error through spdlog");
    }
    ::close(fd);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // An assertion rather than an expectation, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(verdant::test::IsLogLine(line, {"info", "error"})) << line;
    }
    // Checking only the end leaves the start of the line, which changes from run to run, to
    // IsLogLine.
    EXPECT_TRUE(lines[1].ends_with("] [info] GL: through spdlog")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("] [error] an error through spdlog")) << lines[2];
}

// Sets or unsets an environment variable while alive.
class ScopedEnv {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive this
    // object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied at once, because getenv points into the environment, which
            // the next call changes.
            old_ = old;
        }
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was set to an empty string comes back empty, and one that did not exist is
    // unset again; the optional keeps the two cases apart.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A pseudo-terminal takes the place of a real one: the log writes to the slave side, which counts
// as a terminal, and the test reads the output from the master side. O_NOCTTY keeps it from
// becoming the test process's controlling terminal.
TEST_F(LogOutputTest, AutoColoursOnATerminalUnlessNoColor) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after access is granted and the pair is unlocked.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);

    auto readAll = [master] {
        std::string out;
        char buffer[512];
        pollfd p{master, POLLIN, 0};
        // The slave stays open, so a plain read would block once the output ran out. Polling ends
        // the loop after 200 ms of silence, or when the wake-up carries no data.
        while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN) != 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    };

    // Auto is set once for both halves. The answer still changes between them, so it depends on
    // stderr and the environment at the time of use.
    Log::SetColorMode(LogColorMode::Auto);
    {
        // NO_COLOR may be set where the tests run, so it is removed for this half, and TERM is
        // given a type that supports colour.
        ScopedEnv noColor("NO_COLOR", nullptr);
        ScopedEnv term("TERM", "xterm-256color");
        StderrRedirect redirect(slave);
        EXPECT_TRUE(Log::UsesColor());
        Log::Info("<color=green>grass</color>");
    }
    // This also drains the coloured line, which would otherwise turn up in the plain half below.
    // The pattern leaves out the line ending, which a terminal may change.
    EXPECT_NE(readAll().find("\x1b[38;5;28mgrass\x1b[39m"), std::string::npos);
    {
        ScopedEnv noColor("NO_COLOR", "1");
        StderrRedirect redirect(slave);
        EXPECT_FALSE(Log::UsesColor());
        Log::Info("<color=green>grass</color>");
    }
    const std::string plain = readAll();
    // Shows that the line did arrive, since the check for no escape codes would also pass on empty
    // output.
    EXPECT_NE(plain.find("grass"), std::string::npos);
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace engine
