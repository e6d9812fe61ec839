#pragma once

#include "engine/ui/FontMetrics.h"

namespace engine {

// Font metrics without a font file: every code point advances by a fixed
// share of the pixel size, with DejaVu Sans's ascent and descent. Layout
// without a renderer (headless, tests) places text close to where the real
// font puts it.
class FallbackFontMetrics final : public IFontMetrics {
public:
    static constexpr float kAdvance = 0.6f;  // per code point, in ems
    static constexpr float kBoldAdvance = 0.7f;
    static constexpr float kAscent = 0.93f;
    static constexpr float kDescent = 0.24f;

    FontLineMetrics LineMetrics(FontStyle style, float pixelSize) const override;
    float MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const override;

    // Code points in UTF-8 text (continuation bytes are not counted).
    static int CountCodePoints(std::string_view utf8);
};

}  // namespace engine
