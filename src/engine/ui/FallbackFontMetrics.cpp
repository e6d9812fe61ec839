/*
 * Computes line metrics and text widths by scaling fixed factors with the pixel size.
 */
#include "engine/ui/FallbackFontMetrics.h"

namespace engine {

FontLineMetrics FallbackFontMetrics::LineMetrics(FontStyle, float pixelSize) const {
    return {kAscent * pixelSize, kDescent * pixelSize, 0.0f};
}

float FallbackFontMetrics::MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const {
    const float advance = style == FontStyle::Bold ? kBoldAdvance : kAdvance;
    // Five code points at 20 pixels measure 5 * 0.6 * 20 = 60, or 70 in bold.
    return static_cast<float>(CountCodePoints(utf8)) * advance * pixelSize;
}

// Counts bytes not of the form 10xxxxxx: the two bytes C3 A9 count as one.
int FallbackFontMetrics::CountCodePoints(std::string_view utf8) {
    int n = 0;
    for (const char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++n;
    return n;
}

}  // namespace engine
