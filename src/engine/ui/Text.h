#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label: UTF-8 lines (split at '\n'; no automatic wrapping) set in
// the element's rect by the alignment. Lines may overflow the rect; clip
// them with a RectMask if that matters. Measuring goes through the
// IFontMetrics the UI system is given. The lines are measured and their
// glyphs laid out once, and again only when the text, its pixel size, its
// style or the metrics change; a moved or resized rect only places them anew.
class Text : public Graphic {
    VERDANT_OBJECT(Text, Graphic)

    Text() = default;
    Text(const Text& other) = default;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    // Canvas units (the text's em size at the reference resolution).
    float GetFontSize() const { return fontSize; }
    void SetFontSize(float value) { fontSize = value; }
    TextAlignment GetAlignment() const { return alignment; }
    void SetAlignment(TextAlignment value) { alignment = value; }
    FontStyle GetFontStyle() const { return fontStyle; }
    void SetFontStyle(FontStyle value) { fontStyle = value; }
    // Multiplies the font's line height between baselines.
    float GetLineSpacing() const { return lineSpacing; }
    void SetLineSpacing(float value) { lineSpacing = value; }

    // One item per non-empty line.
    void AppendDrawItems(const UiGraphicContext& context, UiDrawList& out) const override;

private:
    struct Line {
        uint32_t begin = 0, length = 0;  // bytes of text
        uint32_t firstGlyph = 0, glyphCount = 0;
        float width = 0.0f;  // pixels
    };
    // What the lines were laid out from, and the result.
    struct Shaped {
        std::string text;
        float pixelSize = -1.0f;
        FontStyle style = FontStyle::Normal;
        const IFontMetrics* fonts = nullptr;
        bool glyphs = false;
        std::vector<Line> lines;
        std::vector<UiGlyph> glyphBoxes;
    };
    const Shaped& Shape(const IFontMetrics& fonts, float pixelSize) const;

    std::string text;
    float fontSize = 40.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    mutable Shaped shaped;
};

}  // namespace engine
