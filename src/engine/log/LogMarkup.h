#pragma once

#include <string>
#include <string_view>

namespace engine {

// The colour markup that game texts carry for the log viewer:
// `<color=NAME>` ... `</color>`, where NAME is a colour name (red, green,
// orange, ... case-insensitive, optionally quoted) or #RGB, #RGBA, #RRGGBB,
// #RRGGBBAA (alpha is ignored). Tags nest. Anything else is plain text and is
// passed through unchanged: other tags, a `</color>` with no open tag, an
// open tag with no closing `>`. A `<color=...>` whose colour is not
// understood stays in the text as written, and so does the `</color>` that
// closes it. An open tag never closed colours the rest of the text.
class LogMarkup {
public:
    // The text with every understood colour tag removed.
    [[nodiscard]] static std::string Strip(std::string_view text);

    // The text with understood colour tags turned into ANSI 256-colour
    // foreground sequences; the default colour is restored where a tag
    // closes and at the end, so nothing leaks past the text.
    [[nodiscard]] static std::string ToAnsi(std::string_view text);

    // The same two appended to `out`, whose capacity is reused.
    static void AppendStripped(std::string_view text, std::string& out);
    static void AppendAnsi(std::string_view text, std::string& out);
};

}  // namespace engine
