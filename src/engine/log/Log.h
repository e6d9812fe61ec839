#pragma once

#include <fmt/format.h>

#include <iterator>
#include <string_view>
#include <utility>

namespace engine {

// Severity of a debug log line.
enum class LogLevel { Info, Warn, Error };

// How the log shows colour markup on stderr.
enum class LogColorMode {
    Auto,    // colour when stderr is a terminal, NO_COLOR is unset and TERM is not "dumb"
    Always,  // always ANSI colour
    Never,   // always strip the markup
};

// The debug log: one line per call on stderr, "[time] [level] text". Texts may
// carry colour markup (see LogMarkup): shown as terminal colour or stripped,
// per the colour mode. Every line is also handed to each live LogCapture.
// Safe to call from any thread and during static destruction.
class Log {
public:
    // Writes an information line.
    static void Info(std::string_view text);
    // Writes a warning line: something works less well than asked (a fallback
    // was taken), nothing is lost.
    static void Warn(std::string_view text);
    // Writes an error line.
    static void Error(std::string_view text);

    // fmt-style variants ("Player Speed: {0}", value); the format is checked
    // at compile time. Arguments are formatted before the markup is read.
    // Formatted on the stack (lines up to 500 characters need no heap).
    template <typename A, typename... Args>
    static void Info(fmt::format_string<A, Args...> format, A&& a, Args&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<A>(a), std::forward<Args>(args)...);
        Write(LogLevel::Info, std::string_view(line.data(), line.size()));
    }
    template <typename A, typename... Args>
    static void Warn(fmt::format_string<A, Args...> format, A&& a, Args&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<A>(a), std::forward<Args>(args)...);
        Write(LogLevel::Warn, std::string_view(line.data(), line.size()));
    }
    template <typename A, typename... Args>
    static void Error(fmt::format_string<A, Args...> format, A&& a, Args&&... args) {
        fmt::memory_buffer line;
        fmt::format_to(std::back_inserter(line), format, std::forward<A>(a), std::forward<Args>(args)...);
        Write(LogLevel::Error, std::string_view(line.data(), line.size()));
    }

    // Writes a line at the given level.
    static void Write(LogLevel level, std::string_view text);

    // Chooses how markup is shown on stderr from now on (default Auto).
    static void SetColorMode(LogColorMode mode);
    // The mode in force.
    [[nodiscard]] static LogColorMode ColorMode();
    // Whether lines written now get ANSI colour (the mode with Auto decided).
    [[nodiscard]] static bool UsesColor();
};

}  // namespace engine
