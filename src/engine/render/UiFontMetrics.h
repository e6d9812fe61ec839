#pragma once

#include "engine/render/Font.h"
#include "engine/ui/FontMetrics.h"

namespace engine {

// The UI toolkit's font questions answered by the renderer's font, so layout
// measures text exactly as it is drawn. UI sizes are em sizes in pixels.
// Bold is the regular face drawn twice, BoldOffset() apart, so bold and
// regular text come from one atlas and batch together.
class UiFontMetrics final : public IFontMetrics {
public:
    // The font must outlive this.
    explicit UiFontMetrics(const render::Font& font) : font(&font) {}

    FontLineMetrics LineMetrics(FontStyle style, float pixelSize) const override;
    float MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const override;
    bool HasGlyphs() const override { return true; }
    float LayOutLine(std::string_view utf8, FontStyle style, float pixelSize,
                     std::vector<UiGlyph>& glyphs) const override;

    // Horizontal shift of the second stroke of bold text, in pixels.
    static float BoldOffset(float pixelSize);

private:
    const render::Font* font;
    mutable std::vector<render::Font::LineGlyph> scratch;
};

}  // namespace engine
