/*
 * Answers the UI's text measurements from one renderer font, first turning each em size into the
 * font's own size with SizeForEm. LayOutLine goes through the shared scratch vector, so one
 * instance must not lay out lines on two threads at once.
 */
#include "engine/render/UiFontMetrics.h"

#include <algorithm>

namespace engine {

FontLineMetrics UiFontMetrics::LineMetrics(FontStyle, float pixelSize) const {
    const float size = font->SizeForEm(pixelSize);
    FontLineMetrics m;
    m.ascent = font->Ascent(size);
    m.descent = font->Descent(size);
    m.lineGap = font->LineGap(size);
    return m;
}

float UiFontMetrics::MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const {
    if (utf8.empty()) return 0.0f;
    const float width = font->Measure(utf8, font->SizeForEm(pixelSize)).x;
    // Bold widens the whole line by one offset, not each glyph.
    return style == FontStyle::Bold ? width + BoldOffset(pixelSize) : width;
}

float UiFontMetrics::LayOutLine(std::string_view utf8, FontStyle style, float pixelSize,
                                std::vector<UiGlyph>& glyphs) const {
    if (utf8.empty()) return 0.0f;
    scratch.clear();
    const float width = font->LayOutLine(utf8, font->SizeForEm(pixelSize), scratch);
    // Appends, so glyphs already in the caller's list stay.
    for (const render::Font::LineGlyph& g : scratch) glyphs.push_back({g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1});
    return style == FontStyle::Bold ? width + BoldOffset(pixelSize) : width;
}

// The one-pixel floor holds up to size 25; size 50 gives 2.
float UiFontMetrics::BoldOffset(float pixelSize) { return std::max(1.0f, pixelSize * 0.04f); }

}  // namespace engine
