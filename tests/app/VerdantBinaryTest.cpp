/*
 * Runs the built game as a child process and judges it from outside, by its exit code, its output
 * and what it leaves on disk. Runs that use a data folder get one inside a scratch folder, so
 * tests share no state and do not touch a player's real save. Most go through RunVerdant, which
 * waits for the end and hands back the outcome; the signal test holds the child itself, since it
 * must act while the game runs. The exit codes form a contract: 0 for a good run, 1 for a failed
 * start-up, 2 for a refused command line.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>
#include <thread>

#include "support/ChildProcess.h"
#include "support/SqliteCheck.h"
#include "engine/storage/DataDir.h"
#include "support/ScratchDir.h"

namespace verdant::test {

namespace {

namespace fs = std::filesystem;

// A failed run is returned like a good one, so callers look at exited before exitCode: a process
// killed by a signal has no exit code of its own.
ChildProcess::Outcome RunVerdant(const std::vector<std::string>& args) {
    return ChildProcess::Run(VERDANT_BINARY, args);
}

// Makes the missing folders above the file and replaces what the file held. The stream is closed
// by the time this returns, so a child started next sees the whole text.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

TEST(VerdantBinary, RunsHeadlessFramesAndLeavesASoundSettingsDatabase) {
    ScratchDir dir;
    // Neither nested nor data exists yet, so the game has to make both levels.
    const fs::path data = dir / "nested/data";  // created on demand
    auto run = RunVerdant({"--headless", "--frames", "300", "--seed", "42", "--data-dir", data.string()});
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The seed is looked for in the log because it is what someone needs to repeat a run.
    EXPECT_NE(run.err.find("random seed 42"), std::string::npos) << run.err;
    ASSERT_TRUE(fs::exists(data / "settings.sqlite3"));
    // Opened after the child has ended, so this is the state the game left on quitting.
    EXPECT_EQ(IntegrityCheck(data / "settings.sqlite3"), "ok");
}

// Zero is the lowest count allowed and means no frames, not "no limit". Leaving the flag out is
// what makes the game run until it is told to quit.
TEST(VerdantBinary, ZeroFramesLoadsAndQuits) {
    ScratchDir dir;
    auto run = RunVerdant({"--headless", "--frames", "0", "--data-dir", dir.Path().string()});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << run.err;
}

TEST(VerdantBinary, FlagErrorsPrintOneLineNamingThemAndExitWith2) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // must appear in the line
    };
    // The table also fixes finer rules. A value is taken even if it looks like a flag, so
    // "--frames --seed" complains about the value "--seed". Twenty nines are more than 64 bits can
    // hold and must be refused, not wrapped. A single dash earns a hint only when the rest is a
    // known flag, with any "=4" left out of the hint.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"-x"}, "unknown flag -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames", "abc"}, "--frames needs a whole number of frames, 0 or more, not \"abc\""},
        {{"--frames", "-3"}, "--frames needs a whole number of frames, 0 or more, not \"-3\""},
        {{"--frames", "1.5"}, "--frames needs a whole number of frames, 0 or more, not \"1.5\""},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--seed", "3"}, "--frames needs a whole number of frames, 0 or more, not \"--seed\""},
        {{"--frames", "1", "--frames", "2"}, "--frames is given more than once"},
        {{"--seed", "x"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"x\""},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--assets"}, "--assets needs a value"},
        {{"--headless=no"}, "--headless takes no value"},
        {{"-headless"}, "unknown flag -headless; did you mean --headless?"},
        {{"-dump-save"}, "unknown flag -dump-save; did you mean --dump-save?"},
        {{"-frames", "3"}, "unknown flag -frames; did you mean --frames?"},
        {{"-seed=4"}, "unknown flag -seed=4; did you mean --seed?"},
        {{"-nonsense"}, "unknown flag -nonsense"},
        {{"--level", "-1"}, "--level needs the index of a level in the level list, 0 or more, not \"-1\""},
        {{"--level", "two"}, "--level needs the index of a level in the level list, 0 or more, not \"two\""},
        {{"--level", "1", "--level", "2"}, "--level is given more than once"},
        {{"--level"}, "--level needs a value"},
        {{"--until-level", "x"}, "--until-level needs the index of a level in the level list, 0 or more, not \"x\""},
        {{"--reset=yes"}, "--reset takes no value"},
        {{"--reset", "--dump-save"}, "--reset changes the store, so it cannot go with --dump-save"},
        {{"--replay", "r.rec", "--autoplay"},
         "--replay takes the run's start from the recording, so it cannot go with --autoplay"},
        {{"--replay", "r.rec", "--seed", "3"}, "cannot go with --seed"},
        {{"--replay", "r.rec"}, "cannot go with --data-dir"},
        {{"--record"}, "--record needs a value"},
    };
    ScratchDir dir;
    // Only a path, never created here, so its existence after a run would prove that the game
    // wrote something before refusing.
    const fs::path untouched = dir / "untouched";
    for (const Case& c : cases) {
        // The data folder goes in front of the case's own flags. That is why "--replay r.rec"
        // alone is refused over --data-dir, and why the cases with --autoplay and --seed also show
        // that those conflicts are reported ahead of that one. The empty "--data-dir=" must
        // likewise be called empty, not repeated.
        std::vector<std::string> args = {"--data-dir", untouched.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.named);
        auto run = RunVerdant(args);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        const auto lines = Lines(run.err);
        // One line even when more than one thing is wrong with the command line.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_TRUE(lines[0].starts_with("verdant: ")) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(untouched)) << "a refused command line touches nothing";
    }
}

// Needs no data folder, and unlike the flag errors it prints to standard output and ends with 0.
TEST(VerdantBinary, HelpListsTheFlags) {
    auto run = RunVerdant({"--help"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--assets", "--level"})
        EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
}

TEST(VerdantBinary, StartLevelIsCheckedAgainstTheLevelListAndSavedAsTheCurrentLevel) {
    std::ifstream in(fs::path(VERDANT_TEST_ASSET_DIR) / "config/levels.json");
    const auto list = nlohmann::json::parse(in);
    // Counted from the game's own data, so adding a level does not break the test.
    const int levels = static_cast<int>(list.at("assets").at(0).at("Configs").size());
    // With two levels or more the last index is not 0, so finding it in the save cannot be
    // mistaken for a plain start at the first level.
    ASSERT_GE(levels, 2);
    ScratchDir dir;
    const std::string data = (dir / "data").string();

    // The count itself is the first index past the end: with 5 levels, 5 is refused and the
    // message gives 0 to 4. The number is well formed, so this is found only once the level list
    // is read, yet it still ends with 2 like other flag errors.
    auto past = RunVerdant({"--headless", "--frames", "1", "--level", std::to_string(levels), "--data-dir", data});
    ASSERT_TRUE(past.exited);
    EXPECT_EQ(past.exitCode, 2);
    ASSERT_FALSE(Lines(past.err).empty());
    // The last line is compared because start-up may log other lines before the refusal.
    EXPECT_EQ(Lines(past.err).back(), "verdant: --level " + std::to_string(levels) +
                                          " is past the end of the level list, which has " + std::to_string(levels) +
                                          " levels (0 to " + std::to_string(levels - 1) + ")");
    // Reads the saved level by running the game again with --dump-save. Parsing is told not to
    // throw, so output that is not JSON gives a value that is not an object, and then -1, as does
    // a record without the field. EXPECT is used because ASSERT cannot return from a lambda that
    // yields a value.
    const auto CurrentLevel = [&] {
        auto dump = RunVerdant({"--dump-save", "--data-dir", data});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        const auto record = nlohmann::json::parse(dump.out, nullptr, false);
        return record.is_object() ? record.value("levelIndex", -1) : -1;
    };
    EXPECT_EQ(CurrentLevel(), -1) << "a refused level writes no record";

    const int last = levels - 1;
    auto run = RunVerdant({"--headless", "--frames", "60", "--level", std::to_string(last), "--data-dir", data});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
    EXPECT_EQ(CurrentLevel(), last);
    // The next launch without the flag carries on there.
    run = RunVerdant({"--headless", "--frames", "60", "--data-dir", data});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << run.err;
    EXPECT_EQ(CurrentLevel(), last);
    auto dump = RunVerdant({"--dump-save", "--data-dir", data});
    const auto record = nlohmann::json::parse(dump.out, nullptr, false);
    ASSERT_TRUE(record.is_object()) << dump.out;
    // The dictionary is keyed by the level's index as text. Checking it as well as levelIndex
    // shows that the level was really made, not just noted as current.
    EXPECT_TRUE(record["levelsData"]["levelsDDataDict"].contains(std::to_string(last)))
        << "the level on the flag was the one created and played";
}

TEST(VerdantBinary, ADataFileErrorStopsStartUpWithTheLoadersMessage) {
    ScratchDir dir;
    const fs::path assets = dir / "assets";
    Write(assets / "scenes.json", R"({"scenes": ["scenes/main.json"]})");
    // The first object is good and the second holds the unknown class, so the path in the message
    // must count from zero: objects[1].components[0].
    Write(assets / "scenes/main.json", R"({"objects": [{"name": "A"}, {"components": [{"class": "Nope"}]}]})");
    auto run = RunVerdant(
        {"--headless", "--frames", "10", "--data-dir", (dir / "data").string(), "--assets", assets.string()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    const auto lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    // The whole line is compared, since the file and the path inside it are what lead someone to
    // the mistake.
    EXPECT_EQ(lines.back(), "verdant: " + (assets / "scenes/main.json").string() +
                                ": objects[1].components[0].class: unknown class \"Nope\"");

    // Malformed JSON in an assets file names its line and the column where the
    // parser stopped (the end of the unexpected "class").
    Write(assets / "config/game.json", "{\"assets\": [\n  {\"id\": \"x\" \"class\": \"Asset\"}\n]}");
    run = RunVerdant(
        {"--headless", "--frames", "10", "--data-dir", (dir / "data").string(), "--assets", assets.string()});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(Lines(run.err).empty());
    // The bad scene from above is still in place, so this also shows that the config error is met
    // first. Column 20 is the closing quote of "class" in the second line, counting from 1 with
    // the two leading spaces.
    EXPECT_TRUE(Lines(run.err).back().starts_with("verdant: " + (assets / "config/game.json").string() +
                                                  ": line 2, column 20: malformed JSON: "))
        << run.err;
}

TEST(VerdantBinary, ASecondCopyOnTheSameDataFolderIsRefused) {
    ScratchDir dir;
    // The test process plays the first copy. The handle has to stay alive until the child has
    // ended, or the folder would be free again.
    auto held = engine::DataDir::Open(dir.Path());
    ASSERT_TRUE(held) << held.Message();
    auto run = RunVerdant({"--headless", "--frames", "10", "--data-dir", dir.Path().string()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> named;
    for (const std::string& line : Lines(run.err))
        if (line.find("another copy of Verdant") != std::string::npos) named.push_back(line);
    // Counted rather than just found, so the same failure reported at two levels of the start-up
    // code would be caught.
    ASSERT_EQ(named.size(), 1u) << "a start-up failure is said once\n" << run.err;
    EXPECT_TRUE(named[0].starts_with("verdant: ")) << named[0];
    // The lock must be taken before the store is opened, or a refused copy would already have made
    // the database file.
    EXPECT_FALSE(fs::exists(dir / "settings.sqlite3")) << "nothing of the folder is touched";
}

// A player whose settings file got damaged plays on; the old file is kept
// beside the fresh one and the log says where.
TEST(VerdantBinary, ADamagedSettingsFileIsMovedAsideAndTheGamePlaysOn) {
    ScratchDir dir;
    Write(dir / "settings.sqlite3", "this is not a database at all\n");
    auto run = RunVerdant({"--headless", "--frames", "10", "--data-dir", dir.Path().string()});
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<fs::path> aside;
    // The end of the new name is not fixed, so the folder is searched by the part that is.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().starts_with("settings.sqlite3.damaged-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u) << run.err;
    std::ifstream in(aside[0]);
    // The old content must survive unchanged, as it may be all that is left of a player's save.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "this is not a database at all\n");
    EXPECT_NE(run.err.find("not an SQLite database; it was moved to " + aside[0].string()), std::string::npos)
        << run.err;
    // The usual name now belongs to a new, sound database, and the run above ended with 0.
    EXPECT_EQ(IntegrityCheck(dir / "settings.sqlite3"), "ok");
}

TEST(VerdantBinary, AFolderInPlaceOfTheSettingsFileIsNamedOnce) {
    ScratchDir dir;
    // A folder under this name is not treated like a damaged file: it is not moved aside, and the
    // game stops with 1 and leaves the choice to the player.
    fs::create_directory(dir / "settings.sqlite3");
    auto run = RunVerdant({"--headless", "--frames", "10", "--data-dir", dir.Path().string()});
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.exitCode, 1);
    const auto lines = Lines(run.err);
    std::vector<std::string> named;
    for (const std::string& line : lines)
        if (line.find("settings.sqlite3") != std::string::npos) named.push_back(line);
    // Only lines that mention the file are counted, so other log lines do not matter.
    ASSERT_EQ(named.size(), 1u) << run.err;
    EXPECT_EQ(named[0], "verdant: settings database " + (dir / "settings.sqlite3").string() +
                            ": it is a folder, not a file; move the folder away and the game starts a fresh store "
                            "there");
    EXPECT_TRUE(fs::is_directory(dir / "settings.sqlite3"));
}

// Ctrl-C, a kill and a closed terminal all end the game with the quit-time
// save and commit, and one log line says which signal it was.
TEST(VerdantBinary, RunsUntilAskedToQuitThenQuitsCleanly) {
    const std::pair<int, const char*> signals[] = {
        {SIGTERM, "quitting on SIGTERM"},
        {SIGINT, "quitting on SIGINT"},
        {SIGHUP, "quitting on SIGHUP"},
    };
    for (const auto& [signal, said] : signals) {
        SCOPED_TRACE(said);
        ScratchDir dir;
        // Started without --frames, so nothing but the signal ends it. The wait that follows polls
        // up to 6000 times with 10 ms between, about a minute, and goes on as soon as the file is
        // there.
        ChildProcess child(VERDANT_BINARY, {"--headless", "--data-dir", dir.Path().string()});
        // The store's file appears during start-up; the quit signal is handled from before that.
        for (int i = 0; i < 6000 && !fs::exists(dir / "settings.sqlite3"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(dir / "settings.sqlite3"));
        child.Signal(signal);
        auto run = child.Wait(120);
        ASSERT_FALSE(run.timedOut);
        // This is the heart of the test. Left to its default action, any of these signals would
        // kill the process and exited would be false; a normal exit shows that the game caught it
        // and shut down by itself.
        ASSERT_TRUE(run.exited) << "signal " << run.signal;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A quit in the middle of a write must still leave a database that passes the check.
        EXPECT_EQ(IntegrityCheck(dir / "settings.sqlite3"), "ok");
        std::vector<std::string> quitting;
        for (const std::string& line : Lines(run.err))
            if (line.find("quitting on") != std::string::npos) quitting.push_back(line);
        // One line per quit, and it must name the signal that was sent, not just any of the three.
        ASSERT_EQ(quitting.size(), 1u) << run.err;
        EXPECT_NE(quitting[0].find(said), std::string::npos) << quitting[0];
    }
}

}  // namespace verdant::test
