#pragma once

#include "engine/log/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One captured log line: its level and its text with the markup stripped.
struct LogLine {
    LogLevel level;
    std::string text;

    bool operator==(const LogLine&) const = default;
};

// Records every log line written while it is alive (from any thread), for
// tests. Captures may nest or overlap; each sees every line of its lifetime.
// Lines still go to stderr as usual. Not movable: the log holds its address.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of the lines recorded so far, oldest first.
    [[nodiscard]] std::vector<LogLine> Lines() const;
    // Whether a recorded line of the level contains the text (markup stripped).
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    // Forgets the lines recorded so far.
    void Clear();

    // Hands a line, markup included, to every live capture. Called by the log
    // for each line; game code has no reason to call it.
    static void Record(LogLevel level, std::string_view rawText);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
