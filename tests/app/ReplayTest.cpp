// Recording a run's input and playing it back: the file round trip, a cut or
// damaged file, and the game binary giving the same state on a replay as on
// the run that was recorded, headless and from a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Replay.h"
#include "engine/storage/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/WindowEnvironment.h"

namespace verdant::test {
namespace {

namespace fs = std::filesystem;
using engine::InputFeed;
using Kind = InputFeed::Kind;

// The values are picked to catch a lossy round trip. The seed uses the top bit of its 64, so a
// signed or 32-bit field would change it. The level is left unset, so a reader must give back the
// header's own default.
RecordingHeader SampleHeader() {
    RecordingHeader header;
    header.seed = 0xfedcba9876543210ull;
    header.width = 540;
    header.height = 960;
    header.scene = 0;
    // The text is 16 bytes long with a newline and a NUL inside. The explicit length is needed:
    // built from the bare literal, the string would stop at the NUL after 11 bytes. The second
    // setting is an int, so both value types are stored.
    header.settings = {{"saveKey", std::string("AAEC\nbinary\0text", 16)}, {"game.sound.state", 0}};
    return header;
}

// Three frames that differ in shape: a mix of input kinds with a negative code and a negative axis
// value, a frame with no input, and one that starts with a resize. Fields that a kind has no use
// for stay zero here, because ExpectSameFrames compares position and value for every kind.
std::vector<RecordedFrame> SampleFrames() {
    RecordedFrame a{1.0f / 60.0f,
                    {{Kind::TouchDown, 9001, {120.5f, 300.0f}, 0.0f},
                     {Kind::TouchMove, 9001, {140.0f, 310.25f}, 0.0f},
                     {Kind::PressKey, 23, {0.0f, 0.0f}, 0.0f},
                     {Kind::GamepadAxis, 1, {0.0f, 0.0f}, -0.75f},
                     {Kind::MouseStandsInForTouch, 0, {0.0f, 0.0f}, 1.0f},
                     {Kind::TouchCancel, -5, {0.0f, 0.0f}, 0.0f}}};
    RecordedFrame b{0.0331f, {}};
    // A resize has no Kind of its own. It is the number kResizeFeed cast to Kind, with the new
    // width and height in the position.
    RecordedFrame c{0.016f,
                    {{static_cast<Kind>(kResizeFeed), 0, {1280.0f, 720.0f}, 0.0f},
                     {Kind::ReleaseAll, 0, {0.0f, 0.0f}, 0.0f},
                     {Kind::MoveMouse, 0, {3.0f, 4.0f}, 0.0f}}};
    return {a, b, c};
}

// Writes SampleFrames through the recorder's public calls, so the tests read what a real recording
// would hold. The recorder is destroyed on return, before a caller opens the file. A failed ASSERT
// leaves only this helper, not the test that called it.
void WriteSample(const fs::path& file) {
    auto recorder = InputRecorder::Create(file, SampleHeader());
    ASSERT_TRUE(recorder) << recorder.Error();
    for (const RecordedFrame& frame : SampleFrames()) {
        for (const InputFeed& feed : frame.feeds) {
            // A resize goes in through Resized and the other kinds through OnFeed. On reading,
            // both come back as feeds in the order they were given.
            if (static_cast<uint8_t>(feed.kind) == kResizeFeed)
                recorder.Value().Resized(static_cast<int>(feed.position.x), static_cast<int>(feed.position.y));
            else
                recorder.Value().OnFeed(feed);
        }
        // EndFrame closes the frame after its feeds. It is also called for the frame without
        // feeds, which must still count as a frame because its length matters on a replay.
        recorder.Value().EndFrame(frame.seconds);
    }
}

// Compares floats with plain equality, not a tolerance: a replay that is off by one bit in a frame
// length or a position could drift from the recorded run. The sizes are asserted first so that the
// indexing below stays in range.
void ExpectSameFrames(const std::vector<RecordedFrame>& got, const std::vector<RecordedFrame>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t f = 0; f < want.size(); ++f) {
        EXPECT_EQ(got[f].seconds, want[f].seconds) << "frame " << f;
        ASSERT_EQ(got[f].feeds.size(), want[f].feeds.size()) << "frame " << f;
        for (size_t i = 0; i < want[f].feeds.size(); ++i) {
            const InputFeed &g = got[f].feeds[i], &w = want[f].feeds[i];
            EXPECT_EQ(g.kind, w.kind);
            // Kinds without a code or position keep none.
            if (w.kind != Kind::MoveMouse && w.kind != Kind::ReleaseAll &&
                static_cast<uint8_t>(w.kind) != kResizeFeed && w.kind != Kind::MouseStandsInForTouch) {
                EXPECT_EQ(g.code, w.code) << "frame " << f << " feed " << i;
            }
            EXPECT_EQ(g.position, w.position) << "frame " << f << " feed " << i;
            EXPECT_EQ(g.value, w.value) << "frame " << f << " feed " << i;
        }
    }
}

TEST(Recording, ReadsBackTheHeaderTheSettingsAndEveryFeedOfEveryFrame) {
    ScratchDir dir;
    WriteSample(dir / "run.rec");
    auto read = ReadRecording(dir / "run.rec");
    ASSERT_TRUE(read) << read.Error();
    const Recording& r = read.Value();
    // The file ends exactly after a frame, so it must not be taken for a cut one.
    EXPECT_FALSE(r.cut);
    EXPECT_EQ(r.header.seed, 0xfedcba9876543210ull);
    EXPECT_EQ(r.header.width, 540);
    EXPECT_EQ(r.header.height, 960);
    // SampleHeader never sets the level, so -1 is the header's default carried through the file.
    EXPECT_EQ(r.header.level, -1);
    ASSERT_EQ(r.header.settings.size(), 2u);
    EXPECT_EQ(std::get<std::string>(r.header.settings[0].value), std::string("AAEC\nbinary\0text", 16));
    EXPECT_EQ(std::get<int>(r.header.settings[1].value), 0);
    ExpectSameFrames(r.frames, SampleFrames());
}

TEST(Recording, AFileCutInsideAFrameKeepsTheWholeFramesBeforeIt) {
    ScratchDir dir;
    WriteSample(dir / "run.rec");
    const auto size = fs::file_size(dir / "run.rec");
    // Dropping the tail is what a run that died while writing would leave. Reading still succeeds:
    // the flag tells of the cut and the unfinished frame is dropped, so of three frames the first
    // two remain.
    fs::resize_file(dir / "run.rec", size - 3);  // inside the last frame
    auto read = ReadRecording(dir / "run.rec");
    ASSERT_TRUE(read) << read.Error();
    EXPECT_TRUE(read.Value().cut);
    std::vector<RecordedFrame> want = SampleFrames();
    want.pop_back();
    ExpectSameFrames(read.Value().frames, want);
}

TEST(Recording, AFileThatIsNoRecordingOrIsDamagedIsNamedWithItsProblem) {
    ScratchDir dir;
    WriteSample(dir / "run.rec");
    std::string bytes;
    {
        std::ifstream in(dir / "run.rec", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, so it is flushed and closed before the path is returned and the
    // reader opens the file.
    const auto write = [&](const std::string& name, std::string content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    };
    // The name serves twice, as the file to write and as text the error must contain, so a player
    // can tell which file is meant.
    struct Case {
        std::string name;
        std::string content;
        std::string says;
    };
    std::string newer = bytes;
    // Byte 10 lies in the format version. Setting it to 9 leaves the rest of a good file as it
    // was, so the version alone must cause the refusal.
    newer[10] = 9;
    const Case cases[] = {
        {"empty.rec", "", "is not a recording of the game"},
        {"text.rec", "hello world, this is text", "is not a recording of the game"},
        {"newer.rec", newer, "has format version 9; this game reads version 1"},
        {"header.rec", bytes.substr(0, 20), "is damaged at byte"},
    };
    // The 20-byte case keeps the start of a good file but ends inside the header. Unlike a cut
    // inside a frame this is an error, since a run cannot be started from half a header.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = ReadRecording(write(c.name, c.content));
        ASSERT_FALSE(read);
        EXPECT_NE(read.Error().find(c.name), std::string::npos) << read.Error();
        EXPECT_NE(read.Error().find(c.says), std::string::npos) << read.Error();
    }
    // A file that is not there gets a message of its own, apart from the ones about bad content.
    auto missing = ReadRecording(dir / "missing.rec");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("cannot read the recording"), std::string::npos) << missing.Error();
}

TEST(Recording, AnUnknownInputKindIsRefusedNotPlayed) {
    ScratchDir dir;
    auto recorder = InputRecorder::Create(dir / "run.rec", RecordingHeader{1, 10, 10, 0, -1, {}});
    ASSERT_TRUE(recorder);
    // The frame is ended first so the file holds one good frame. The block after it moves the
    // recorder into a local that dies at once, which lets go of the file before more bytes are
    // appended behind the recorder's back.
    recorder.Value().EndFrame(0.016f);
    { InputRecorder done = std::move(recorder.Value()); }
    // The last byte, 0x77, is 119 in decimal, the kind the error must name. The length 6 is given
    // because the bytes begin with NUL, and a plain C string would be empty.
    std::ofstream(dir / "run.rec", std::ios::binary | std::ios::app) << std::string("\0\0\x80\x3c\x01\x77", 6);
    auto read = ReadRecording(dir / "run.rec");
    // A bad kind fails the whole read, although a good frame comes before it. A cut file, in
    // contrast, keeps its good frames.
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find("unknown input kind 119"), std::string::npos) << read.Error();
}

// ---- the game binary ----

// "<who>: state hash <16 hex digits> after <n> frames" as "<hash>/<n>"; empty when missing.
std::string StateHash(const std::string& output, const std::string& who) {
    // The name in front tells a recording's line from a replay's. With "record", a line ending in
    // "after 1500 frames" gives the 16 digits, a slash and 1500, so two results are equal only if
    // both the state and the frame count agree.
    const std::string lead = who + ": state hash ";
    const size_t at = output.find(lead);
    if (at == std::string::npos) return {};
    std::istringstream line(output.substr(at + lead.size()));
    std::string hash, after, frames;
    line >> hash >> after >> frames;
    // A hash of another length or a line of another shape counts as missing. Two missing lines
    // would compare equal, so callers also check that the result is not empty.
    if (hash.size() != 16 || after != "after") return {};
    return hash + "/" + frames;
}

ChildProcess::Outcome Verdant(const std::vector<std::string>& args, const ChildProcess::Environment& env = {}) {
    return ChildProcess::Run(VERDANT_BINARY, args, 280, env);
}

TEST(ReplayBinary, AnAutoplayRunRecordedHeadlessReplaysTwiceToItsOwnState) {
    ScratchDir dir;
    const fs::path rec = dir / "run.rec";
    auto recorded = Verdant({"--headless", "--autoplay", "--frames", "1500", "--seed", "11", "--data-dir",
                             (dir / "data").string(), "--record", rec.string()});
    ASSERT_TRUE(recorded.exited && recorded.exitCode == 0) << recorded.err;
    const std::string want = StateHash(recorded.out, "record");
    ASSERT_FALSE(want.empty()) << recorded.out;
    // The first 16 characters are the hash without the frame count. A hash of zeros on both sides
    // would match without proving anything.
    EXPECT_NE(want.substr(0, 16), "0000000000000000");
    // The second pass shows that a replay leaves nothing behind that would change the next one.
    for (int pass = 0; pass < 2; ++pass) {
        auto replayed = Verdant({"--replay", rec.string()});
        ASSERT_TRUE(replayed.exited && replayed.exitCode == 0) << replayed.err;
        EXPECT_EQ(StateHash(replayed.out, "replay"), want) << "pass " << pass << "\n" << replayed.out;
    }
    // The recorded run's own data folder is not the replay's: it is untouched by them.
    auto store = engine::SettingsStore::Open(dir / "data" / "settings.sqlite3");
    ASSERT_TRUE(store) << store.Message();
    EXPECT_TRUE(store.Value().HasKey("saveKey"));
}

TEST(ReplayBinary, ARunThatStartedFromASavedGameReplaysFromThatSaveInAFreshFolder) {
    ScratchDir dir;
    const std::string data = (dir / "data").string();
    auto first = Verdant({"--headless", "--autoplay", "--frames", "900", "--seed", "5", "--data-dir", data});
    ASSERT_TRUE(first.exited && first.exitCode == 0) << first.err;
    const fs::path rec = dir / "second.rec";
    // The second run starts from the save the first one left in the same folder, with another
    // seed.
    auto second = Verdant(
        {"--headless", "--autoplay", "--frames", "600", "--seed", "6", "--data-dir", data, "--record", rec.string()});
    ASSERT_TRUE(second.exited && second.exitCode == 0) << second.err;
    // Only the recording is handed over, not the data folder, so the saved game must come out of
    // the recording itself.
    auto replayed = Verdant({"--replay", rec.string()});
    ASSERT_TRUE(replayed.exited && replayed.exitCode == 0) << replayed.err;
    EXPECT_EQ(StateHash(replayed.out, "replay"), StateHash(second.out, "record"));
    EXPECT_FALSE(StateHash(replayed.out, "replay").empty()) << replayed.out;
}

TEST(ReplayBinary, ARunRecordedInAWindowReplaysHeadlessToTheSameState) {
    ScratchDir dir;
    const fs::path rec = dir / "window.rec";
    // Frames of the wall clock: the replay must follow their lengths.
    auto recorded = ChildProcess::Run(
        "/usr/bin/xvfb-run",
        {"-a", "-s", "-screen 0 1280x1024x24", VERDANT_BINARY, "--autoplay", "--frames", "240", "--seed", "3", "--size",
         "360x640", "--data-dir", (dir / "data").string(), "--record", rec.string()},
        280, WindowEnvironment(dir, "x11"));
    // Checked first, so a hung window run is reported as such and not as a bad exit.
    ASSERT_FALSE(recorded.timedOut);
    ASSERT_TRUE(recorded.exited && recorded.exitCode == 0) << recorded.err;
    const std::string want = StateHash(recorded.out, "record");
    ASSERT_FALSE(want.empty()) << recorded.out;
    auto read = ReadRecording(rec);
    ASSERT_TRUE(read) << read.Error();
    // The width comes from the 360x640 given to --size, so the header holds the size the run was
    // really given.
    EXPECT_EQ(read.Value().header.width, 360);
    auto replayed = Verdant({"--replay", rec.string()});
    ASSERT_TRUE(replayed.exited && replayed.exitCode == 0) << replayed.err;
    EXPECT_EQ(StateHash(replayed.out, "replay"), want) << replayed.out;
}

TEST(ReplayBinary, ADamagedRecordingStopsWithItsProblemAndExit1) {
    ScratchDir dir;
    std::ofstream(dir / "bad.rec") << "not a recording";
    auto run = Verdant({"--replay", (dir / "bad.rec").string()});
    ASSERT_TRUE(run.exited);
    // A bad recording ends with 1, while a bad command line ends with 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is not a recording of the game"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace verdant::test
