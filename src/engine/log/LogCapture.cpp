/*
 * Keeps one process-wide list of live captures and copies each logged line into every one of them.
 * A capture adds its own address when built and removes it when destroyed, both under the registry
 * lock. Record takes the registry lock first and a capture's own lock second, while the reading
 * methods take only the capture's lock.
 */
#include "engine/log/LogCapture.h"

#include "engine/log/LogMarkup.h"

#include <algorithm>

namespace engine {
namespace {

// Leaked on purpose so that lines logged during static destruction still
// find a valid (empty) registry.
struct CaptureRegistry {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
};

CaptureRegistry& Captures() {
    static CaptureRegistry* registry = new CaptureRegistry;
    return *registry;
}

}  // namespace

LogCapture::LogCapture() {
    CaptureRegistry& registry = Captures();
    std::lock_guard lock(registry.mutex);
    registry.captures.push_back(this);
}

LogCapture::~LogCapture() {
    CaptureRegistry& registry = Captures();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.captures, this);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void LogCapture::Record(LogLevel level, std::string_view rawText) {
    CaptureRegistry& registry = Captures();
    // Held through the whole loop, so a capture's destructor waits here and no line is appended to
    // a capture that is gone.
    std::lock_guard lock(registry.mutex);
    // With no capture alive the line is neither stripped nor copied.
    if (registry.captures.empty()) {
        return;
    }
    const std::string plain = LogMarkup::Strip(rawText);
    for (LogCapture* capture : registry.captures) {
        std::lock_guard captureLock(capture->mutex_);
        capture->lines_.push_back(LogLine{level, plain});
    }
}

}  // namespace engine
