#pragma once

// What UI layout needs to know about a font. The renderer implements it over
// its loaded font (stb_truetype); headless runs and tests use
// FallbackFontMetrics. All values are pixels at the given pixel size.

#include <cstdint>
#include <string_view>

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold };

struct FontLineMetrics {
    float ascent = 0.0f;   // baseline to the top of the tallest glyphs, > 0
    float descent = 0.0f;  // baseline to the bottom of descenders, > 0
    float lineGap = 0.0f;  // extra space between lines
    float LineHeight() const { return ascent + descent + lineGap; }
};

class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    virtual FontLineMetrics LineMetrics(FontStyle style, float pixelSize) const = 0;
    // Advance width of one line of UTF-8 text (no line breaks in it).
    virtual float MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const = 0;
};

}  // namespace engine
