#include "engine/ui/Text.h"

#include "engine/Assert.h"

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

void Text::AppendDrawItems(const UiGraphicContext& context, UiDrawList& out) const {
    VERDANT_ASSERT(context.fonts, "text layout needs font metrics");
    if (text.empty()) return;
    UiDrawItem item;
    FillCommon(context, item);
    if (!(item.color.a > 0.0f)) return;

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

    int lines = 1;
    for (const char ch : text)
        if (ch == '\n') ++lines;
    const float blockHeight = ascent + descent + static_cast<float>(lines - 1) * lineHeight;

    const UiRect& r = context.localRect;
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = r.y + r.height;
    if (row == 1) top = r.y + r.height * 0.5f + blockHeight * 0.5f;
    if (row == 2) top = r.y + blockHeight;
    float baseline = top - ascent;

    item.kind = UiDrawKind::Text;
    item.fontStyle = fontStyle;
    item.fontSize = pixelSize;
    const std::string_view all(text);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        const float width = context.fonts->MeasureWidth(line, fontStyle, pixelSize) / sx;
        float x = r.x;
        if (column == 1) x = r.x + (r.width - width) * 0.5f;
        if (column == 2) x = r.x + r.width - width;
        if (!line.empty() && PlaceBox(context, {x, baseline - descent, width, ascent + descent}, item)) {
            item.text = line;
            item.textOrigin = context.toScreen.Apply({x, baseline});
            out.Add(item);
        }
        baseline -= lineHeight;
        start = end + 1;
    }
}

}  // namespace engine
