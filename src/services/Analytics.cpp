#include "services/Analytics.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Log.h"

namespace {
std::filesystem::path& EventsPath() {
    static std::filesystem::path path;
    return path;
}
}  // namespace

void Analytics::SetEventsFile(std::filesystem::path path) { EventsPath() = std::move(path); }

const std::filesystem::path& Analytics::EventsFile() { return EventsPath(); }

void Analytics::SendDesignEvent(std::string_view name, float value) {
    engine::Log::Info("Analytics design event \"{}\" = {}", name, value);
    const std::filesystem::path& path = EventsPath();
    if (path.empty()) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const nlohmann::json line = {{"event", std::string(name)}, {"value", value}, {"time", now}};
    std::ofstream out(path, std::ios::app);
    out << line.dump() << '\n';
    if (!out) engine::Log::Error("Analytics: could not append to {}", path.string());
}
