#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

// The game's calls to the analytics service. Design events are appended as
// one JSON line each, {"event": name, "value": v, "time": unix seconds (with
// milliseconds), "run": the run's id}, to the events file the application
// sets in the data folder, and written to the debug log. Each line is handed
// to the system as it is sent, so a crash loses at most the event being
// written. Without an events file events only reach the log.
class Analytics {
public:
    static void SendDesignEvent(std::string_view name, float value = 0.0f);

    // Empty: no file. A new file starts a new run with a fresh id.
    static void SetEventsFile(std::filesystem::path path);
    static const std::filesystem::path& EventsFile();
    // The id written with every event of this run (16 hex digits).
    static const std::string& RunId();

    static constexpr std::string_view kEventsFileName = "analytics.jsonl";
};

// Reads an events file and writes what it holds for a person: the number of
// each event, the tutorial's steps in the order they were first reached, the
// levels started and completed, and any line that is not an event. Returns
// the exit status of `verdant --analytics`: 0, or 1 when the file exists but
// cannot be read.
int SummariseAnalytics(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
