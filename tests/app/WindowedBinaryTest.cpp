// The verdant executable with a window: under a real X display (Xvfb), on
// offscreen GL for screenshots, and the flags that go with windows.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/SqliteCheck.h"
#include "support/LogLine.h"
#include "support/ScratchDir.h"

namespace verdant::test {

namespace {

namespace fs = std::filesystem;

// The demo scene's index in the game's scene list.
int DemoSceneIndex() {
    // Looked up by path, so reordering the scene list does not break the tests that pass the index
    // on.
    std::ifstream in(fs::path(VERDANT_TEST_ASSET_DIR) / "scenes.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    const auto& scenes = list.at("scenes");
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == "scenes/demo.json") return static_cast<int>(i);
    return -1;
}

// Tries the folders of PATH in order and returns the first executable match, or an empty string
// when there is none.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to the two usual system folders.
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// X11 and D-Bus keep allocations alive to the end of the process; the leak
// checker of sanitizer builds is told about those libraries, and only those.
//
// The GL driver's threads get dynamic TLS blocks (glibc mallocs them, so the
// sanitizer's heap serves them). GCC 12's sanitizer runtime takes a block
// that starts 16 bytes past a page for glibc 2.19's layout and reads the
// sanitizer's own chunk header before it as the block's {size, start}; the
// leak check at exit then scans that made-up range and its tracer dies on
// SIGSEGV ("Tracer caught signal 11", in ScanRangeForPointers), a 1 in 256
// chance per block that moves with every change to what the game allocates.
// intercept_tls_get_addr=0 leaves those blocks out of the scan: memory only
// they point to would be reported as leaked, so no leak can hide by it.
ChildProcess::Environment WindowEnvironment(const ScratchDir& dir, const std::string& videoDriver) {
    const fs::path suppressions = dir / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\n";
    return {{"SDL_VIDEODRIVER", videoDriver},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LSAN_OPTIONS", "suppressions=" + suppressions.string() + ":intercept_tls_get_addr=0"}};
}

}  // namespace

TEST(VerdantWindow, RunsTheDemoSceneUnderARealXDisplay) {
    const std::string xvfb = FindProgram("xvfb-run");
    ASSERT_FALSE(xvfb.empty()) << "xvfb-run is missing: tools/install-deps.sh installs xvfb";
    const int demo = DemoSceneIndex();
    ASSERT_GE(demo, 0) << "the demo scene is in the scene list";
    ScratchDir dir;
    const fs::path data = dir / "data";
    // The child here is xvfb-run, which starts an X server, runs the game under it and passes the
    // game's exit code on. With -a it picks a free display number, so test runs side by side do
    // not collide; -s hands the screen's size and depth to the server.
    auto run = ChildProcess::Run(xvfb,
                                 {"-a", "-s", "-screen 0 1280x1024x24", VERDANT_BINARY, "--frames", "120", "--scene",
                                  std::to_string(demo), "--data-dir", data.string(), "--seed", "7"},
                                 240, WindowEnvironment(dir, "x11"));
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Both streams are searched, because the game's output comes through the wrapper script.
    EXPECT_NE((run.out + run.err).find("| x11"), std::string::npos) << "a real X11 window, not offscreen GL\n"
                                                                    << run.out << run.err;
    EXPECT_TRUE(StoreIsSound(data / "settings.sqlite3")) << "the store committed at quit";

    // One format for every log line, the GL line among them: a time, no date.
    bool sawGl = false;
    for (const std::string& line : Lines(run.err)) {
        if (!line.starts_with("[")) continue;  // X server and driver chatter
        EXPECT_TRUE(verdant::test::IsLogLine(line, {"info", "warning", "error"})) << line;
        sawGl = sawGl || line.find("] GL: ") != std::string::npos;
    }
    // This also keeps the loop honest: with no log line at all, its format check would pass
    // without having looked at anything.
    EXPECT_TRUE(sawGl) << run.err;
}

// Another program takes the window away: the game quits as a closed window
// does (saved, written, one line, exit 0) instead of dying on the X error.
TEST(VerdantWindow, AWindowOrDisplayLostFromOutsideEndsTheGameAsAQuit) {
    const std::string xvfb = FindProgram("xvfb-run");
    ASSERT_FALSE(xvfb.empty()) << "xvfb-run is missing: tools/install-deps.sh installs xvfb";
    for (const char* tool : {"xdotool", "xkill"})
        ASSERT_FALSE(FindProgram(tool).empty()) << tool << " is missing: tools/install-deps.sh installs it";
    struct Case {
        const char* name;
        const char* action;
        const char* said;
    };
    const Case cases[] = {
        {"destroyed", "xdotool windowclose \"$wid\"", "quitting: the window was destroyed by another program"},
        {"killed", "xkill -id \"$wid\"", "quitting: the connection to the X display is lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path data = dir / "data";
        const fs::path script = dir / "lose-window.sh";
        std::ofstream(script) << "\"$VERDANT\" --data-dir \"$DATA\" --seed 5 --autoplay 2> \"$DATA.log\" &\n"
                                 "pid=$!\n"
                                 "wid=$(timeout 200 xdotool search --sync --onlyvisible --pid $pid | head -n 1)\n"
                                 "sleep 2\n"
                              << c.action
                              << "\n"
                                 "wait $pid\n"
                                 "echo \"game exit $?\"\n";
        ChildProcess::Environment environment = WindowEnvironment(dir, "x11");
        environment.emplace_back("VERDANT", VERDANT_BINARY);
        environment.emplace_back("DATA", data.string());
        auto run =
            ChildProcess::Run(xvfb, {"-a", "-s", "-screen 0 1280x1024x24", "sh", script.string()}, 280, environment);
        ASSERT_FALSE(run.timedOut);
        std::ifstream logFile(data.string() + ".log");
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        EXPECT_NE(run.out.find("game exit 0"), std::string::npos) << run.out << run.err << log;
        std::vector<std::string> quitting;
        for (const std::string& line : Lines(log))
            if (line.find("quitting") != std::string::npos) quitting.push_back(line);
        ASSERT_EQ(quitting.size(), 1u) << log;
        EXPECT_NE(quitting[0].find(c.said), std::string::npos) << quitting[0];
        EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
        EXPECT_TRUE(StoreIsSound(data / "settings.sqlite3")) << "the store committed at quit";
        auto dump = ChildProcess::Run(VERDANT_BINARY, {"--dump-save", "--data-dir", data.string()});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_NE(dump.out.find("\"playedBefore\": true"), std::string::npos) << dump.out;
    }
}

TEST(VerdantWindow, ScreenshotWritesAPngOfTheLastFrame) {
    const int demo = DemoSceneIndex();
    ASSERT_GE(demo, 0);
    ScratchDir dir;
    const fs::path shot = dir / "shot.png";
    auto run = ChildProcess::Run(VERDANT_BINARY,
                                 {"--screenshot", shot.string(), "--frames", "10", "--scene", std::to_string(demo),
                                  "--size", "270x480", "--data-dir", (dir / "data").string(), "--seed", "3"},
                                 240, WindowEnvironment(dir, "offscreen"));
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + static_cast<size_t>(i) * 4;
        colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 16u) << "a lit scene and a HUD, not one flat colour";

    // Without --frames it is the first frame; the default size is the portrait window.
    const fs::path first = dir / "first.png";
    run = ChildProcess::Run(
        VERDANT_BINARY,
        {"--screenshot", first.string(), "--scene", std::to_string(demo), "--data-dir", (dir / "data").string()}, 240,
        WindowEnvironment(dir, "offscreen"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(stbi_info(first.c_str(), &w, &h, &n));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
}

TEST(VerdantWindow, WithoutAnyDisplayItSaysSoAndPointsAtHeadless) {
    ScratchDir dir;
    auto run = ChildProcess::Run(VERDANT_BINARY, {"--frames", "5", "--data-dir", (dir / "data").string()}, 120,
                                 WindowEnvironment(dir, "dummy"));  // SDL's dummy driver has no GL
    ASSERT_TRUE(run.exited);
    // A window that cannot open is a failed start, not a wrong command line, hence 1 and not 2.
    EXPECT_EQ(run.exitCode, 1);
    const auto lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with("verdant: ")) << lines.back();
    EXPECT_NE(lines.back().find("--headless runs without a window"), std::string::npos) << lines.back();
}

// With no display at all SDL would fall back to its offscreen driver and run
// a window nobody sees, forever; that driver is for --screenshot only.
TEST(VerdantWindow, WithNoDisplayNamedTheWindowedStartStopsWithExit1) {
    ScratchDir dir;
    ChildProcess::Environment environment = WindowEnvironment(dir, "");
    // Both display variables are emptied so that a desktop session around the tests cannot lend
    // the game a window.
    environment.emplace_back("DISPLAY", "");
    environment.emplace_back("WAYLAND_DISPLAY", "");
    auto run = ChildProcess::Run(VERDANT_BINARY, {"--data-dir", (dir / "data").string()}, 60, environment);
    // There is no --frames on this command line, so a game that did start would play on until the
    // 60 second limit. That is why the time-out is looked at before the exit code.
    ASSERT_FALSE(run.timedOut) << "it ran on with no display\n" << run.err;
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::vector<std::string> messages;
    for (const std::string& line : Lines(run.err))
        if (line.find("no display") != std::string::npos) messages.push_back(line);
    // The cause must be said once, not by the window code and again by the start-up failure.
    ASSERT_EQ(messages.size(), 1u) << run.err;
    EXPECT_TRUE(messages[0].starts_with("verdant: cannot open a window: no display")) << messages[0];
    EXPECT_NE(messages[0].find("--headless runs without a window"), std::string::npos) << messages[0];
}

TEST(VerdantWindow, HeadlessRunsTheDemoSceneToo) {
    ScratchDir dir;
    // Needs no window environment, since the scene is run without opening a display.
    auto run = ChildProcess::Run(VERDANT_BINARY, {"--headless", "--frames", "120", "--scene",
                                                  std::to_string(DemoSceneIndex()), "--data-dir", dir.Path().string()});
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(VerdantWindow, WindowFlagErrorsPrintOneLineAndExitWith2) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // The size rows cover a missing part, an extra part, a sign and both ends of the range: 0 is
    // below 1 and 99999 above 16384. Two later rows use flags that are valid alone but clash
    // together: a screenshot needs GL, which --headless rules out, and at least one frame to show.
    const Case cases[] = {
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT in pixels, each 1 to 16384 (like 540x960), not \"540\""},
        {{"--size", "0x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "540x960x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "-540x960"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "99999x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--size"}, "--size needs a value"},
        {{"--scene", "-1"}, "--scene needs the index of a scene in the scene list, 0 or more, not \"-1\""},
        {{"--scene", "first"}, "--scene needs the index"},
        {{"--scene", "1", "--scene", "2"}, "--scene is given more than once"},
        {{"--screenshot", "a.png", "--headless"}, "--screenshot draws with GL, so it cannot go with --headless"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs at least one frame, not --frames 0"},
        {{"--screenshot"}, "--screenshot needs a value"},
    };
    ScratchDir dir;
    const fs::path untouched = dir / "untouched";
    for (const Case& c : cases) {
        // The row's flags go last, so a flag that lacks its value stays at the end of the line and
        // cannot take "--data-dir" for it.
        std::vector<std::string> args = {"--data-dir", untouched.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.named);
        auto run = ChildProcess::Run(VERDANT_BINARY, args);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 2);
        const auto lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_TRUE(lines[0].starts_with("verdant: ")) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        // A refused command line must not even create the data folder.
        EXPECT_FALSE(fs::exists(untouched));
    }

    // A scene index past the list is known once the data is read.
    auto run = ChildProcess::Run(VERDANT_BINARY, {"--headless", "--scene", "99", "--data-dir", untouched.string()});
    ASSERT_TRUE(run.exited);
    // Still 2, although the error is found later than the ones above: the fault lies in the
    // command line, not in the data.
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_FALSE(Lines(run.err).empty());
    // Only the last line is searched, since loading the data may have logged something before it.
    EXPECT_NE(Lines(run.err).back().find("--scene 99 is past the end of the scene list"), std::string::npos) << run.err;

    auto help = ChildProcess::Run(VERDANT_BINARY, {"--help"});
    for (const char* flag : {"--scene", "--size", "--screenshot"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}

}  // namespace verdant::test
