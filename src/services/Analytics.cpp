/*
 * Appends design events to a file of JSON lines and, separately, turns such a file into a printed
 * summary. The sending side shares one EventsLog: SetEventsFile stores the path and a fresh run
 * id, and the next event opens the file, which then stays open until the path is set again or the
 * process ends. SummariseAnalytics uses none of that state; it gathers counts, tutorial steps,
 * level numbers and run ids in one pass over the lines, then prints them.
 */
#include "services/Analytics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace {

struct EventsLog {
    std::filesystem::path path;
    std::FILE* file = nullptr;
    std::string runId;
    // Set once an error has been logged for the current path, so repeated failures give one log
    // line. It does not stop later events from trying again.
    bool failed = false;

    ~EventsLog() { Close(); }
    void Close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
};

EventsLog& Events() {
    static EventsLog log;
    return log;
}

std::string NewRunId() {
    std::random_device random;
    // Two 32-bit draws fill the 64-bit id, and the zero padding keeps it at 16 digits even when
    // the high bits are zero.
    const uint64_t id = (uint64_t{random()} << 32) ^ random();
    return fmt::format("{:016x}", id);
}

}  // namespace

void Analytics::SetEventsFile(std::filesystem::path path) {
    EventsLog& log = Events();
    // Close leaves the handle null, which makes the next event open the new path; with the old
    // handle kept, events would go on into the old file.
    log.Close();
    log.failed = false;
    log.path = std::move(path);
    log.runId = NewRunId();
}

const std::filesystem::path& Analytics::EventsFile() { return Events().path; }

const std::string& Analytics::RunId() {
    EventsLog& log = Events();
    // Covers a call made before SetEventsFile, which otherwise has already set the id.
    if (log.runId.empty()) log.runId = NewRunId();
    return log.runId;
}

void Analytics::SendDesignEvent(std::string_view name, float value) {
    engine::Log::Info("Analytics design event \"{}\" = {}", name, value);
    EventsLog& log = Events();
    if (log.path.empty()) return;
    if (!log.file) {
        // Append mode keeps the lines of earlier runs, which the run id tells apart.
        log.file = std::fopen(log.path.c_str(), "ab");
        if (!log.file) {
            if (!log.failed) engine::Log::Error("Analytics: cannot open {} to append events", log.path.string());
            log.failed = true;
            return;
        }
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const nlohmann::json line = {
        {"event", std::string(name)}, {"value", value}, {"time", static_cast<double>(now) / 1000.0}, {"run", RunId()}};
    const std::string text = line.dump() + '\n';
    // Flushed per event: what the process has written survives its crash.
    if (std::fwrite(text.data(), 1, text.size(), log.file) != text.size() || std::fflush(log.file) != 0) {
        if (!log.failed) engine::Log::Error("Analytics: could not append to {}", log.path.string());
        log.failed = true;
    }
}

namespace {

bool IsTutorialEvent(const std::string& name) { return name.starts_with("tutorial"); }

// N from "level<N>_<suffix>", or -1.
int LevelNumber(const std::string& name, std::string_view suffix) {
    if (!name.starts_with("level") || !name.ends_with(suffix)) return -1;
    // 5 is the length of "level". For "level12_started" the count is 15 - 5 - 8 = 2, giving "12";
    // "level_started" leaves nothing and is refused below.
    const std::string digits = name.substr(5, name.size() - 5 - suffix.size());
    // The digit test also refuses signs and spaces, and the limit of six digits keeps stoi from
    // throwing on a number too large for an int.
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

std::string Numbers(const std::set<int>& numbers) {
    if (numbers.empty()) return "none";
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

}  // namespace

int SummariseAnalytics(const std::filesystem::path& path, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // A file that does not exist is a normal result, with status 0; only one that exists and will
    // not open is an error.
    if (!std::filesystem::exists(path, ec)) {
        out << "No analytics events: there is no " << path.string() << ".\n";
        return 0;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "verdant: cannot read " << path.string() << "\n";
        return 1;
    }
    struct Reached {
        std::string name;
        int count = 0;
        double firstTime = 0;
    };
    std::map<std::string, int> counts;
    std::vector<std::string> order;  // names by first appearance
    std::vector<Reached> funnel;
    std::set<int> started, completed;
    std::set<std::string> runs;
    std::vector<std::string> bad;
    // Negative means no event has been read yet. The first well-formed line sets it, whatever its
    // name.
    double firstTime = -1;
    int events = 0;
    std::string text;
    for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
        if (text.empty()) continue;
        // With exceptions turned off, a malformed line comes back as a discarded value, so it can
        // be listed as skipped while reading goes on.
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        const bool shaped = !line.is_discarded() && line.is_object() && line.contains("event") &&
                            line["event"].is_string() && line.contains("time") && line["time"].is_number();
        if (!shaped) {
            // A crash in the middle of a write leaves at most the last line cut short.
            bad.push_back(fmt::format("line {}: not an analytics event: {}", lineNumber,
                                      text.size() > 80 ? text.substr(0, 80) + "..." : text));
            continue;
        }
        ++events;
        const std::string name = line["event"].get<std::string>();
        const double time = line["time"].get<double>();
        if (firstTime < 0) firstTime = time;
        // The run id is optional: a line without one still counts as an event but adds no run.
        if (line.contains("run") && line["run"].is_string()) runs.insert(line["run"].get<std::string>());
        // The count is 0 only at a name's first appearance, so each name enters the order once.
        if (counts[name]++ == 0) order.push_back(name);
        if (IsTutorialEvent(name)) {
            // A linear search over a vector keeps the steps in the order first reached, which a
            // map sorted by name would lose.
            auto it = std::find_if(funnel.begin(), funnel.end(), [&](const Reached& r) { return r.name == name; });
            if (it == funnel.end())
                funnel.push_back({name, 1, time});
            else
                ++it->count;
        }
        if (const int n = LevelNumber(name, "_started"); n >= 0) started.insert(n);
        if (const int n = LevelNumber(name, "_completed"); n >= 0) completed.insert(n);
    }
    out << fmt::format("{} events in {} run{} ({})\n", events, runs.size(), runs.size() == 1 ? "" : "s", path.string());
    out << "Events by name (in the order first sent):\n";
    for (const std::string& name : order) out << fmt::format("  {:<32} {}\n", name, counts[name]);
    out << "Tutorial funnel (steps in the order first reached):\n";
    if (funnel.empty()) out << "  no tutorial step reached\n";
    // Times are offsets from the first event in the whole file, not from the start of the step's
    // own run. With a first event at 1000.0, a step first sent at 1012.5 shows as +12.5 s.
    for (size_t i = 0; i < funnel.size(); ++i)
        out << fmt::format("  {:>2}. {:<32} {}x, first at +{:.1f} s\n", i + 1, funnel[i].name, funnel[i].count,
                           funnel[i].firstTime - firstTime);
    out << "Levels started: " << Numbers(started) << "\n";
    out << "Levels completed: " << Numbers(completed) << "\n";
    if (!bad.empty()) {
        out << bad.size() << " line" << (bad.size() == 1 ? "" : "s") << " skipped:\n";
        for (const std::string& b : bad) out << "  " << b << "\n";
    }
    return 0;
}
