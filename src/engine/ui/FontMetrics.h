#pragma once

// What UI layout needs to know about a font. The renderer implements it over
// its loaded font (stb_truetype); headless runs and tests use
// FallbackFontMetrics. All values are pixels at the given pixel size.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold };

struct FontLineMetrics {
    float ascent = 0.0f;   // baseline to the top of the tallest glyphs, > 0
    float descent = 0.0f;  // baseline to the bottom of descenders, > 0
    float lineGap = 0.0f;  // extra space between lines
    float LineHeight() const { return ascent + descent + lineGap; }
};

// One visible glyph of a laid-out line: its box in pixels relative to the
// pen start on the baseline (y up) and where it is in the font's atlas
// (u0, v0 at the box's bottom-left, u1, v1 at its top-right).
struct UiGlyph {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    virtual FontLineMetrics LineMetrics(FontStyle style, float pixelSize) const = 0;
    // Advance width of one line of UTF-8 text (no line breaks in it).
    virtual float MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const = 0;
    // Whether LayOutLine gives the glyphs as the renderer draws them.
    virtual bool HasGlyphs() const { return false; }
    // Measures one line and, when HasGlyphs(), appends its glyphs in one
    // pass (the glyphs of the regular stroke; bold adds the second stroke
    // when drawn). Returns MeasureWidth's width.
    virtual float LayOutLine(std::string_view utf8, FontStyle style, float pixelSize,
                             std::vector<UiGlyph>& glyphs) const {
        (void)glyphs;
        return MeasureWidth(utf8, style, pixelSize);
    }
};

}  // namespace engine
