#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A text label: UTF-8 lines (split at '\n'; no automatic wrapping) set in
// the element's rect by the alignment. Lines may overflow the rect; clip
// them with a RectMask if that matters. Measuring goes through the
// IFontMetrics the UI system is given.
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
    std::string text;
    float fontSize = 40.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
};

}  // namespace engine
