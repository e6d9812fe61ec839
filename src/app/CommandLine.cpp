/*
 * Turns argv into either a filled CommandLineOptions or a CommandLineExit that says what to print
 * and with which code. A scan by hand comes first and refuses spellings the CLI11 parser would
 * accept or misread; then CLI11 parses. On/off flags go straight into the options, while options
 * with a value are collected as text and converted afterwards, so that errors come in the game's
 * own words. The order of the later checks matters: it decides which mistake is named first, and
 * some checks read options set just before them.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kUsageError = 2;
// ReadRecording in Replay.cpp holds a recording's width and height to this same bound, written
// there as a plain number. Change both together, or a size accepted here may be refused there.
constexpr int kMaxWindowSide = 16384;

// Reads the whole text as a decimal number or returns false: "12" passes, while "12x", " 12" and a
// number too large for N fail. After a false, `out` may still have been changed ("12x" leaves 12
// in it), so callers store it in the options only on success.
template <class N>
bool ParseNumber(const std::string& text, N& out) {
    // from_chars would take "-3" for a signed type. Refusing the sign here is what keeps frames,
    // scene and level at 0 or more without a range check of their own.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Keeps the promise of a one-line error even when the parser's text or the player's value holds
// line breaks: "a\nb\n" becomes "a b".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

using Parsed = engine::Result<CommandLineOptions, CommandLineExit>;

Parsed Usage(std::string message) {
    return Parsed::Fail(CommandLineExit{kUsageError, {}, OneLine(std::move(message)) + " (see --help)"});
}

}  // namespace

// One value option, kept as text so that its value is checked in our words.
struct ValueOption {
    const char* flag;
    // One entry for each time the flag was given, so empty means not given and two or more means
    // repeated. The parser writes here through a reference, so the option must stay in place until
    // parsing is over.
    std::vector<std::string> values;
};

engine::Result<CommandLineOptions, CommandLineExit> ParseCommandLine(int argc, const char* const* argv) {
    CommandLineOptions options;
    CLI::App app("Verdant: roll out grass over bare ground, level by level.", "verdant");
    app.allow_extras(true);  // reported below, in our words
    ValueOption frames{"--frames", {}}, seed{"--seed", {}}, dataDir{"--data-dir", {}}, assetsDir{"--assets", {}},
        scene{"--scene", {}}, level{"--level", {}}, size{"--size", {}}, screenshot{"--screenshot", {}},
        record{"--record", {}}, replay{"--replay", {}}, untilLevel{"--until-level", {}};
    // The scan, the missing-value message, and the checks for repeated and empty values all walk
    // this list. A new value option must be added here as well as through addValue, or its value
    // would be scanned as if it were a flag.
    const ValueOption* const all[] = {&frames, &seed,       &dataDir, &assetsDir, &scene,     &level,
                                      &size,   &screenshot, &record,  &replay,    &untilLevel};
    // TakeAll keeps every value of a repeated flag, so "--seed 1 --seed 2" arrives as two entries
    // and can be refused by name below, not silently settled in favour of one.
    const auto addValue = [&](ValueOption& option, const char* typeName, const char* help) {
        app.add_option(option.flag, option.values, help)
            ->type_name(typeName)
            ->expected(1)
            ->allow_extra_args(false)  // a stray word after the value is not a second value
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    app.add_flag("--headless", options.headless, "Run without a window on a fixed simulated clock (1/60 s a frame)");
    app.add_flag("--dump-save", options.dumpSave,
                 "Print the stored player record as JSON and exit (1 when it cannot be read)");
    app.add_flag("--analytics", options.analytics,
                 "Print a summary of the analytics events in the data folder and exit");
    app.add_flag("--autoplay", options.autoplay,
                 "A built-in driver plays the game through the joystick and button taps, headless or in a window");
    app.add_flag("--reset", options.reset,
                 "Start over from a fresh save; the old player record and tutorial are kept under backup keys");
    addValue(frames, "N", "Quit after this many frames (default: run until the game quits)");
    addValue(seed, "N", "Seed of the random generator (default: a fresh seed each run)");
    addValue(dataDir, "DIR",
             "Folder for settings and progress (default: $XDG_DATA_HOME/verdant or ~/.local/share/verdant)");
    addValue(assetsDir, "DIR", "Folder of the game's data files (default: the built-in one)");
    addValue(scene, "N", "Start in scene N of the scene list (default: 0, the first)");
    addValue(level, "N",
             "Developers: start on level N of the level list (0 is the first) and save it as the current one");
    addValue(size, "WxH", "Window size in pixels (default: 540x960)");
    addValue(screenshot, "FILE",
             "Draw offscreen and write the last frame as a PNG (after --frames N; default: 1 frame)");
    addValue(record, "FILE", "Record the seed, the start and every frame's input into FILE, for --replay");
    addValue(replay, "FILE",
             "Play a recording back headless, in a fresh temporary data folder, and print the game state's hash");
    addValue(untilLevel, "N", "Quit once the player has reached level N of the level list (0 is the first)");

    // This scan only refuses; it stores nothing. It has to run before the parser, which would
    // otherwise act on the words first.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Words after a bare "--" are no longer flags, so the spelling checks do not apply to
        // them.
        if (arg == "--") break;
        // CLI11 lets a flag carry a value, so "--headless=false" would parse. These checks refuse
        // that form for each on/off flag; a new one needs its own line here.
        if (arg.starts_with("--headless=")) return Usage("--headless takes no value");
        if (arg.starts_with("--dump-save=")) return Usage("--dump-save takes no value");
        if (arg.starts_with("--autoplay=")) return Usage("--autoplay takes no value");
        if (arg.starts_with("--analytics=")) return Usage("--analytics takes no value");
        if (arg.starts_with("--reset=")) return Usage("--reset takes no value");
        bool takesValue = false;
        // Only the exact flag matches. "--frames=10" does not, and need not: its value sits in the
        // same word, so there is no next word to skip.
        for (const ValueOption* option : all) takesValue = takesValue || arg == option->flag;
        if (takesValue) {
            ++i;  // the value may well start with a dash ("--frames -3" is named below)
            continue;
        }
        // The parser would read "-headless" as the short flags -h -e -a ...,
        // and -h is the help.
        if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
            // Adds the missing dash and drops any value, so "-frames=5" is looked up as
            // "--frames". A two-character word such as "-h" does not get here and stays with the
            // parser.
            const std::string twoDashes = "-" + std::string(arg.substr(0, arg.find('=')));
            const bool known = twoDashes == "--headless" || twoDashes == "--dump-save" || twoDashes == "--autoplay" ||
                               twoDashes == "--analytics" || twoDashes == "--reset" || twoDashes == "--help" ||
                               std::any_of(std::begin(all), std::end(all),
                                           [&](const ValueOption* option) { return twoDashes == option->flag; });
            return Usage("unknown flag " + std::string(arg) + (known ? "; did you mean " + twoDashes + "?" : ""));
        }
    }
    // CallForHelp and ArgumentMismatch both derive from ParseError, so the general handler must
    // stay last or it would catch help requests as errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help is no mistake: exit code 0, with the text in `output` and `error` left empty.
        return Parsed::Fail(CommandLineExit{0, app.help(), {}});
    } catch (const CLI::ArgumentMismatch& e) {
        // The parser's message starts with the option's name and a colon when a value is missing.
        // One starting with "--frames:" is replaced by "--frames needs a value"; others are passed
        // on as they are.
        const std::string what = e.what();
        for (const ValueOption* option : all)
            if (what.starts_with(std::string(option->flag) + ":"))
                return Usage(std::string(option->flag) + " needs a value");
        return Usage(what);
    } catch (const CLI::ParseError& e) {
        return Usage(e.what());
    }

    // Must come before the conversions: after this loop each option has either no value or exactly
    // one non-empty one, which is why the code below reads values[0] without further checks.
    for (const ValueOption* option : all) {
        if (option->values.size() > 1) return Usage(std::string(option->flag) + " is given more than once");
        // In the options an empty path means "use the default" or "none", so an empty text given
        // on purpose would pass unnoticed as a flag not given.
        if (option->values.size() == 1 && option->values[0].empty())
            return Usage(std::string(option->flag) + " needs a value, not an empty text");
    }
    if (!frames.values.empty()) {
        int64_t n = 0;
        if (!ParseNumber(frames.values[0], n))
            return Usage("--frames needs a whole number of frames, 0 or more, not \"" + frames.values[0] + "\"");
        options.frames = n;
    }
    // The full unsigned 64-bit range is allowed. One above the largest value,
    // 18446744073709551616, overflows in ParseNumber and is refused.
    if (!seed.values.empty()) {
        uint64_t n = 0;
        if (!ParseNumber(seed.values[0], n))
            return Usage("--seed needs a whole number from 0 to " +
                         std::to_string(std::numeric_limits<uint64_t>::max()) + ", not \"" + seed.values[0] + "\"");
        options.seed = n;
    }
    // Only the form of the number is checked here, not whether the scene list has such an index.
    // The same holds for --level and --until-level.
    if (!scene.values.empty()) {
        int n = 0;
        if (!ParseNumber(scene.values[0], n))
            return Usage("--scene needs the index of a scene in the scene list, 0 or more, not \"" + scene.values[0] +
                         "\"");
        options.scene = n;
    }
    if (!level.values.empty()) {
        int n = 0;
        if (!ParseNumber(level.values[0], n))
            return Usage("--level needs the index of a level in the level list, 0 or more, not \"" + level.values[0] +
                         "\"");
        options.level = n;
    }
    if (!size.values.empty()) {
        const std::string& text = size.values[0];
        // Splits at the first x: "540x960" gives "540" and "960". With "540x960x2" the second part
        // is "960x2", which ParseNumber refuses.
        const size_t x = text.find_first_of("xX");
        int w = 0, h = 0;
        // The test for a missing x must come first, since the substr calls rely on a real
        // position. Width and height are stored only once both have passed, so the defaults are
        // replaced together.
        if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h) ||
            w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide)
            return Usage("--size needs WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxWindowSide) +
                         " (like 540x960), not \"" + text + "\"");
        options.width = w;
        options.height = h;
    }
    // Reads options.frames, so it must follow the --frames block. Without --frames the run is cut
    // to one frame, since it would otherwise have no last frame to write.
    if (!screenshot.values.empty()) {
        if (options.headless) return Usage("--screenshot draws with GL, so it cannot go with --headless");
        if (options.frames && *options.frames == 0)
            return Usage("--screenshot needs at least one frame, not --frames 0");
        if (!options.frames) options.frames = 1;
        options.screenshot = screenshot.values[0];
    }
    // allow_extras collects what the parser did not recognise. The first leftover ends the parse,
    // named as a flag when it starts with a dash and as a stray argument otherwise.
    for (const std::string& extra : app.remaining()) {
        if (!extra.empty() && extra.front() == '-') return Usage("unknown flag " + extra);
        return Usage("unexpected argument \"" + extra + "\"");
    }
    if (!untilLevel.values.empty()) {
        int n = 0;
        if (!ParseNumber(untilLevel.values[0], n))
            return Usage("--until-level needs the index of a level in the level list, 0 or more, not \"" +
                         untilLevel.values[0] + "\"");
        options.untilLevel = n;
    }
    if (!record.values.empty()) options.record = record.values[0];
    if (!replay.values.empty()) {
        options.replay = replay.values[0];
        // Whether a flag was given is read from the collected values, because a field such as
        // width holds 540 whether or not --size was used. The first clash in this order is the one
        // named. --frames and --until-level are not listed, so they may shorten a replay.
        const std::pair<bool, const char*> clashes[] = {{options.autoplay, "--autoplay"},
                                                        {!seed.values.empty(), "--seed"},
                                                        {!dataDir.values.empty(), "--data-dir"},
                                                        {!scene.values.empty(), "--scene"},
                                                        {!level.values.empty(), "--level"},
                                                        {!size.values.empty(), "--size"},
                                                        {!screenshot.values.empty(), "--screenshot"},
                                                        {!record.values.empty(), "--record"},
                                                        {options.reset, "--reset"},
                                                        {options.dumpSave, "--dump-save"}};
        for (const auto& [given, flag] : clashes)
            if (given)
                return Usage(std::string("--replay takes the run's start from the recording, so it cannot go with ") +
                             flag);
        // Set only after the --screenshot check above, which therefore sees just the player's own
        // --headless; --screenshot with --replay is refused by the list instead.
        options.headless = true;
    }
    if (options.reset && options.dumpSave) return Usage("--reset changes the store, so it cannot go with --dump-save");
    if (!dataDir.values.empty()) options.dataDir = dataDir.values[0];
    if (!assetsDir.values.empty()) options.assetsDir = assetsDir.values[0];

    return Parsed::Ok(std::move(options));
}
