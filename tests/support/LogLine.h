// The one log line format: "[hh:mm:ss.mmm] [level] message".
#pragma once

#include <cctype>
#include <initializer_list>
#include <string_view>

namespace verdant::test {

// std::regex is avoided here: GCC 12 warns inside it at -O2, and CI builds
// with warnings as errors.
inline bool IsLogLine(std::string_view line, std::initializer_list<std::string_view> levels) {
    constexpr std::string_view shape = "[dd:dd:dd.ddd] [";
    if (line.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
    }
    line.remove_prefix(shape.size());
    for (std::string_view level : levels) {
        if (line.starts_with(level) && line.substr(level.size()).starts_with("] ")) return true;
    }
    return false;
}

}  // namespace verdant::test
