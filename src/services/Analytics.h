#pragma once

#include <filesystem>
#include <string_view>

// The game's calls to the analytics service. Design events are appended as
// one JSON line each ({"event": name, "value": v, "time": unix seconds}) to
// the events file the application sets in the data folder, and written to
// the debug log. Without an events file they only reach the log.
class Analytics {
public:
    static void SendDesignEvent(std::string_view name, float value = 0.0f);

    // Empty: no file.
    static void SetEventsFile(std::filesystem::path path);
    static const std::filesystem::path& EventsFile();

    static constexpr std::string_view kEventsFileName = "analytics.jsonl";
};
