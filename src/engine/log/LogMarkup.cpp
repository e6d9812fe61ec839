/*
 * Scans a text once from left to right and either drops its colour tags or turns them into
 * terminal sequences. The four public methods differ only in the mode and the output string they
 * hand to Render. Render keeps a stack of open tags, has each tag's value parsed as a name or hex
 * colour, and maps the result to a palette index when sequences are wanted.
 */
#include "engine/log/LogMarkup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ColorText.h"
#include "engine/types/FieldReaders.h"

namespace engine {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

struct NamedColor {
    std::string_view name;
    Rgb rgb;
};

// The names the log viewer understands, with the values it shows them in.
constexpr std::array<NamedColor, 24> namedColors{{
    {"aqua", {0x00, 0xff, 0xff}},    {"black", {0x00, 0x00, 0x00}},     {"blue", {0x00, 0x00, 0xff}},
    {"brown", {0xa5, 0x2a, 0x2a}},   {"cyan", {0x00, 0xff, 0xff}},      {"darkblue", {0x00, 0x00, 0xa0}},
    {"fuchsia", {0xff, 0x00, 0xff}}, {"gray", {0x80, 0x80, 0x80}},      {"green", {0x00, 0x80, 0x00}},
    {"grey", {0x80, 0x80, 0x80}},    {"lightblue", {0xad, 0xd8, 0xe6}}, {"lime", {0x00, 0xff, 0x00}},
    {"magenta", {0xff, 0x00, 0xff}}, {"maroon", {0x80, 0x00, 0x00}},    {"navy", {0x00, 0x00, 0x80}},
    {"olive", {0x80, 0x80, 0x00}},   {"orange", {0xff, 0xa5, 0x00}},    {"purple", {0x80, 0x00, 0x80}},
    {"red", {0xff, 0x00, 0x00}},     {"silver", {0xc0, 0xc0, 0xc0}},    {"teal", {0x00, 0x80, 0x80}},
    {"white", {0xff, 0xff, 0xff}},   {"yellow", {0xff, 0xff, 0x00}},    {"pink", {0xff, 0xc0, 0xcb}},
}};

constexpr std::string_view openPrefix = "<color=";
constexpr std::string_view closeTag = "</color>";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because tolower is undefined for negative values, which a plain char
        // holding a UTF-8 byte can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// `at` must not lie past the end of the text, or the unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && EqualsNoCase(text.substr(at, prefix.size()), prefix);
}

// "#RGB" and "#RGBA" stand for "#RRGGBB" and "#RRGGBBAA"; the alpha is not shown.
std::optional<Rgb> ParseHex(std::string_view hex) {
    // Room for '#' and eight digits, the longest expanded form.
    std::array<char, 9> full{};
    std::string_view text = hex;
    if (hex.size() == 4 || hex.size() == 5) {
        full[0] = '#';
        // Digit i lands at 2i-1 and 2i, so "#abc" becomes "#aabbcc", 7 characters long.
        for (std::size_t i = 1; i < hex.size(); ++i) full[i * 2 - 1] = full[i * 2] = hex[i];
        text = std::string_view(full.data(), hex.size() * 2 - 1);
    }
    const std::optional<Color> color = engine::ParseColor(text);
    if (!color) return std::nullopt;
    // Adding 0.5 before the cast rounds to the nearest step instead of cutting down.
    const auto channel = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    return Rgb{channel(color->r), channel(color->g), channel(color->b)};
}

std::optional<Rgb> ParseMarkupColor(std::string_view value) {
    // The length check keeps a lone quote mark, which is both front and back, from passing as a
    // quoted value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        return ParseHex(value);
    }
    for (const NamedColor& named : namedColors) {
        if (EqualsNoCase(named.name, value)) {
            return named.rgb;
        }
    }
    return std::nullopt;
}

// Nearest entry of the xterm 256-colour palette: the 6x6x6 cube, or the grey
// ramp for neutral colours.
int PaletteIndex(Rgb c) {
    if (c.r == c.g && c.g == c.b) {
        if (c.r < 8) {
            return 16;
        }
        if (c.r > 248) {
            return 231;
        }
        // The ramp starts at 8 and climbs by 10. Grey 128 gives 232 + 125 / 10 = 244, and the cap
        // of 23 holds 248 at the last entry, 255.
        return 232 + std::min(23, (c.r - 8 + 5) / 10);
    }
    // The cube's steps are 0, 95, 135, 175, 215 and 255, so the limits lie halfway between
    // neighbours. Orange (255, 165, 0) has levels 5, 3 and 0, giving 16 + 180 + 18 = 214.
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    return 16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b);
}

void AppendColor(std::string& out, Rgb c) {
    out += "\x1b[38;5;";
    out += std::to_string(PaletteIndex(c));
    out += 'm';
}

constexpr std::string_view resetColor = "\x1b[39m";

// Appends to `out` without clearing it. Bytes that are not part of a recognised tag are copied as
// they are.
void Render(std::string_view text, bool ansi, std::string& out) {
    // Only ever to grow: libc++ before C++20's rule shrinks a string to the
    // size a reserve asks for, so a shorter line would reallocate the sink's
    // kept buffer, and a longer one next.
    if (const std::size_t needed = out.size() + text.size() + 16; out.capacity() < needed) {
        out.reserve(std::max(needed, 2 * out.capacity()));
    }
    // One entry per open tag: the colour, or none for a tag left as text.
    std::vector<std::optional<Rgb>> open;
    // Looks from the innermost tag outwards and skips tags left as text, since those change no
    // colour.
    auto currentColor = [&open]() -> std::optional<Rgb> {
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (*it) {
                return *it;
            }
        }
        return std::nullopt;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<' && StartsWithNoCase(text, i, openPrefix)) {
            const std::size_t valueStart = i + openPrefix.size();
            // Stopping at '<' as well means a tag cut off by another one is not matched. Its '<'
            // is then copied as text and the scan goes on to find the inner tag.
            const std::size_t end = text.find_first_of("<>", valueStart);
            if (end != std::string_view::npos && text[end] == '>') {
                const std::optional<Rgb> color = ParseMarkupColor(text.substr(valueStart, end - valueStart));
                // Pushed even when the colour is unknown, so that the matching close tag is kept
                // as text too and does not end an outer colour.
                open.push_back(color);
                if (!color) {
                    out.append(text.substr(i, end + 1 - i));
                } else if (ansi) {
                    AppendColor(out, *color);
                }
                i = end + 1;
                continue;
            }
        } else if (text[i] == '<' && StartsWithNoCase(text, i, closeTag) && !open.empty()) {
            const bool understood = open.back().has_value();
            open.pop_back();
            if (!understood) {
                out.append(text.substr(i, closeTag.size()));
            } else if (ansi) {
                // A sequence replaces the colour rather than nesting, so the outer one must be
                // sent again. In "<color=red>a<color=blue>b</color>c" the close tag emits red once
                // more for "c".
                const std::optional<Rgb> outer = currentColor();
                if (outer) {
                    AppendColor(out, *outer);
                } else {
                    out.append(resetColor);
                }
            }
            i += closeTag.size();
            continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    // Tags still open here would otherwise colour whatever the terminal prints next.
    if (ansi && currentColor()) {
        out.append(resetColor);
    }
}

}  // namespace

std::string LogMarkup::Strip(std::string_view text) {
    std::string out;
    Render(text, false, out);
    return out;
}

std::string LogMarkup::ToAnsi(std::string_view text) {
    std::string out;
    Render(text, true, out);
    return out;
}

void LogMarkup::AppendStripped(std::string_view text, std::string& out) { Render(text, false, out); }

void LogMarkup::AppendAnsi(std::string_view text, std::string& out) { Render(text, true, out); }

}  // namespace engine
