/*
 * Splits a label into lines, measures them and emits a draw item for each non-empty line that
 * PlaceBox accepts. AppendDrawItems works out the pixel size from the screen transform, gets the
 * lines from Shape and steps a baseline down the rect. Shape keeps its result in a mutable cache,
 * so even a const call can rewrite what an earlier returned reference shows.
 */
#include "engine/ui/Text.h"

#include "engine/core/Assert.h"
#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_ENUM_NAMES(TextAlignment, {"UpperLeft", TextAlignment::UpperLeft}, {"UpperCenter", TextAlignment::UpperCenter},
                   {"UpperRight", TextAlignment::UpperRight}, {"MiddleLeft", TextAlignment::MiddleLeft},
                   {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
                   {"LowerLeft", TextAlignment::LowerLeft}, {"LowerCenter", TextAlignment::LowerCenter},
                   {"LowerRight", TextAlignment::LowerRight});
VERDANT_ENUM_NAMES(FontStyle, {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold});

VERDANT_DEFINE(Text) {
    type.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing);
}

const Text::Shaped& Text::Shape(const IFontMetrics& fonts, float pixelSize) const {
    Shaped& s = shaped;
    if (s.fonts == &fonts && s.pixelSize == pixelSize && s.style == fontStyle && s.text == text) return s;
    // Lines store offsets into this copy, so they stay right if the label's text changes before
    // the next Shape.
    s.text = text;
    s.pixelSize = pixelSize;
    s.style = fontStyle;
    s.fonts = &fonts;
    s.glyphs = fonts.HasGlyphs();
    s.lines.clear();
    s.glyphBoxes.clear();
    const std::string_view all(s.text);
    // The <= keeps a last empty line: "a\n" gives two lines, of length 1 and 0.
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        Line line;
        line.begin = static_cast<uint32_t>(start);
        line.length = static_cast<uint32_t>(end - start);
        // Noted before LayOutLine adds this line's glyphs to the shared list; the growth is then
        // its glyphCount.
        line.firstGlyph = static_cast<uint32_t>(s.glyphBoxes.size());
        if (line.length > 0)
            line.width = fonts.LayOutLine(all.substr(start, end - start), fontStyle, pixelSize, s.glyphBoxes);
        line.glyphCount = static_cast<uint32_t>(s.glyphBoxes.size()) - line.firstGlyph;
        s.lines.push_back(line);
        start = end + 1;
    }
    return s;
}

void Text::AppendDrawItems(const UiGraphicContext& context, UiDrawList& out) const {
    VERDANT_ASSERT(context.fonts, "text layout needs font metrics");
    if (text.empty()) return;
    UiDrawItem item;
    FillCommon(context, item);
    if (!(item.color.a > 0.0f)) return;

    // Lengths of the transformed axes, that is pixels per local unit. With fontSize 40 and sy 1.5
    // the font is measured at 60 pixels, and an ascent of 45 pixels becomes 30 local units.
    const float sx = glm::length(context.toScreen.a);
    const float sy = glm::length(context.toScreen.c);
    if (!(sx > 0.0f) || !(sy > 0.0f)) return;
    const float pixelSize = fontSize * sy;
    if (!(pixelSize > 0.0f)) return;

    // Work in local units so alignment holds under scale and rotation.
    const FontLineMetrics m = context.fonts->LineMetrics(fontStyle, pixelSize);
    const float ascent = m.ascent / sy;
    const float descent = m.descent / sy;
    const float lineHeight = m.LineHeight() / sy * lineSpacing;

    const Shaped& shape = Shape(*context.fonts, pixelSize);
    const int lines = static_cast<int>(shape.lines.size());
    // Three lines have two steps between them: ascent 30, descent 10 and lineHeight 50 give 30 +
    // 10 + 100 = 140.
    const float blockHeight = ascent + descent + static_cast<float>(lines - 1) * lineHeight;

    const UiRect& r = context.localRect;
    // Relies on the enum listing three columns per row: MiddleRight is 5, so column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = r.y + r.height;
    if (row == 1) top = r.y + r.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = r.y + blockHeight;
    float baseline = top - ascent;

    item.kind = UiDrawKind::Text;
    item.fontStyle = fontStyle;
    item.fontSize = pixelSize;
    item.shaped = shape.glyphs;
    const std::string_view all(shape.text);
    for (const Line& line : shape.lines) {
        const float width = line.width / sx;
        float x = r.x;
        if (column == 1) x = r.x + (r.width - width) * 0.5f;
        if (column == 2) x = r.x + r.width - width;
        if (line.length > 0 && PlaceBox(context, {x, baseline - descent, width, ascent + descent}, item)) {
            item.text = all.substr(line.begin, line.length);
            // The span points into the cached glyph boxes, so the item is good only until the
            // label is shaped anew or destroyed.
            item.glyphs = std::span<const UiGlyph>(shape.glyphBoxes).subspan(line.firstGlyph, line.glyphCount);
            item.textOrigin = context.toScreen.Apply({x, baseline});
            out.Add(item);
        }
        // Runs for empty lines too, so a blank line leaves its gap.
        baseline -= lineHeight;
    }
}

}  // namespace engine
