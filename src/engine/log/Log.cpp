#include "engine/log/Log.h"

#include "engine/log/LogCapture.h"
#include "engine/log/LogMarkup.h"

#include <spdlog/details/log_msg.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

std::atomic<LogColorMode> colorMode{LogColorMode::Auto};

bool StderrIsColorTerminal() {
    if (::isatty(STDERR_FILENO) == 0) {
        return false;
    }
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor != nullptr && noColor[0] != '\0') {
        return false;
    }
    const char* term = std::getenv("TERM");
    return term == nullptr || std::strcmp(term, "dumb") != 0;
}

// Writes formatted lines to stderr with the markup rendered or stripped, and
// feeds the captures with the bare text.
class StderrMarkupSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                               : msg.level == spdlog::level::warn ? LogLevel::Warn
                                                                  : LogLevel::Info;
        const std::string_view payload(msg.payload.data(), msg.payload.size());
        LogCapture::Record(level, payload);

        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        const std::string_view line(formatted.data(), formatted.size());
        const bool color = Log::UsesColor();
        out.clear();
        if (color && level != LogLevel::Info && msg.color_range_end > msg.color_range_start) {
            // The level name in red (yellow for a warning); the text keeps its own markup colours.
            out.append(line.substr(0, msg.color_range_start));
            out.append(level == LogLevel::Error ? "\x1b[31m" : "\x1b[33m");
            out.append(line.substr(msg.color_range_start, msg.color_range_end - msg.color_range_start));
            out.append("\x1b[39m");
            LogMarkup::AppendAnsi(line.substr(msg.color_range_end), out);
        } else if (color) {
            LogMarkup::AppendAnsi(line, out);
        } else {
            LogMarkup::AppendStripped(line, out);
        }
        std::fwrite(out.data(), 1, out.size(), stderr);
        std::fflush(stderr);
    }

    void flush_() override { std::fflush(stderr); }

private:
    // Kept from line to line (the sink's mutex guards it): logging in play
    // allocates nothing.
    std::string out;
};

spdlog::logger& Logger() {
    // Leaked on purpose: objects destroyed at exit may still log. The
    // holder itself is kept here, so the leak checker sees it reachable.
    static std::shared_ptr<spdlog::logger>* holder = [] {
        auto sink = std::make_shared<StderrMarkupSink>();
        sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("[%H:%M:%S.%e] [%^%l%$] %v"));
        auto* created =
            new std::shared_ptr<spdlog::logger>(std::make_shared<spdlog::logger>("verdant", std::move(sink)));
        (*created)->set_level(spdlog::level::info);
        (*created)->flush_on(spdlog::level::info);
        // Code that logs through spdlog directly gets the same lines.
        spdlog::set_default_logger(*created);
        return created;
    }();
    return **holder;
}

// Before main, so that no line goes out in spdlog's own format.
[[maybe_unused]] const bool installed = (Logger(), true);

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }

void Log::Warn(std::string_view text) { Write(LogLevel::Warn, text); }

void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    const spdlog::level::level_enum spdLevel = level == LogLevel::Error  ? spdlog::level::err
                                               : level == LogLevel::Warn ? spdlog::level::warn
                                                                         : spdlog::level::info;
    Logger().log(spdLevel, spdlog::string_view_t(text.data(), text.size()));
}

void Log::SetColorMode(LogColorMode mode) { colorMode.store(mode); }

LogColorMode Log::ColorMode() { return colorMode.load(); }

bool Log::UsesColor() {
    switch (colorMode.load()) {
        case LogColorMode::Always:
            return true;
        case LogColorMode::Never:
            return false;
        case LogColorMode::Auto:
            break;
    }
    return StderrIsColorTerminal();
}

}  // namespace engine
