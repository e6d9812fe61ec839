#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Result.h"

// What the player asked for on the command line.
struct CommandLineOptions {
    bool headless = false;
    bool dumpSave = false;          // print the stored player record and exit
    bool analytics = false;         // print a summary of the analytics events and exit
    bool autoplay = false;          // the built-in driver plays through the player's inputs
    std::optional<int64_t> frames;  // unset: run until the game quits (or the window closes)
    std::optional<uint64_t> seed;   // unset: a fresh seed each run
    std::string dataDir;            // empty: the default data folder
    std::string assetsDir;          // empty: the default asset folder
    std::optional<int> scene;       // index into the scene list; unset: the first scene
    std::optional<int> level;       // developers: start on this level of the level list; unset: the saved one
    int width = 540;                // the window (or, headless, the null screen) in pixels
    int height = 960;
    std::string screenshot;         // a PNG to write after the last frame; empty: none
    std::string record;             // a file to record the run's input into; empty: none
    std::string replay;             // a recording to play back headless; empty: none
    bool reset = false;             // start from a fresh save, the old one kept under backup keys
    std::optional<int> untilLevel;  // quit once the player's level index reaches this
};

// Why the game does not run: exit with `exitCode` after printing `output`
// (stdout, e.g. --help) and `error` (stderr, one line).
struct CommandLineExit {
    int exitCode = 0;
    std::string output;
    std::string error;
    [[nodiscard]] const std::string& Message() const { return error; }
};

// Parses argv into the options to run the game with. An unknown flag, an
// unexpected argument or a bad value gives exit code 2 and a one-line error
// naming it; --help gives its text and exit code 0. --screenshot without
// --frames means one frame; it cannot go with --headless (it needs GL) or
// --frames 0. --replay takes its start (seed, size, scene, level, settings)
// from the recording, so it goes with none of the flags that set those.
engine::Result<CommandLineOptions, CommandLineExit> ParseCommandLine(int argc, const char* const* argv);
