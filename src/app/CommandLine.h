#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the player asked for on the command line.
struct CommandLineOptions {
    bool headless = false;
    std::optional<int64_t> frames;  // unset: run until the game quits (or the window closes)
    std::optional<uint64_t> seed;   // unset: a fresh seed each run
    std::string dataDir;            // empty: the default data folder
    std::string assetsDir;          // empty: the default asset folder
};

// The outcome of parsing: run the game, or exit with `exitCode` after
// printing `output` (stdout, e.g. --help) and `error` (stderr, one line).
struct CommandLineResult {
    bool run = false;
    int exitCode = 0;
    std::string output;
    std::string error;
};

// Parses argv. An unknown flag, an unexpected argument or a bad value gives
// exit code 2 and a one-line error naming it.
CommandLineResult ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options);
