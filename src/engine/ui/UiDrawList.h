#pragma once

// The UI's output for the renderer: a flat list of draw items in draw order
// (first item at the back), rebuilt by UiSystem every frame after the late
// frame pass. The list keeps its storage between frames, so a steady UI
// builds it without allocating.
//
// Space: screen pixels of the drawable surface, origin at the bottom-left,
// y up. Pointers inside items (texture, material, source, text) point into
// live scene objects and assets; they are valid until the scene changes,
// so consume the list in the same frame (glyphs point into the Text).
//
// Consecutive items with the same texture, material and clip can share one
// draw call: shapes, rotation and colour are per-vertex values.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

enum class UiShape : uint8_t {
    Rectangle,
    RoundedRectangle,  // corners of radius cornerRadius
    Circle,            // the ellipse inscribed in the rect (a circle for a square rect)
};

enum class UiDrawKind : uint8_t {
    Quad,  // a filled shape, optionally textured
    Text,  // one line of text
};

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Quad;
    UiShape shape = UiShape::Rectangle;
    FontStyle fontStyle = FontStyle::Normal;
    bool clipped = false;
    // The box before rotation. For text: the line's box (pen start to
    // advance end, descent to ascent).
    UiRect rect;
    // Radians, counter-clockwise, about the centre of rect.
    float rotation = 0.0f;
    // Straight (not premultiplied) alpha; tints are already applied.
    Color color{1.0f};
    // Pixels, at most half the shorter side of rect.
    float cornerRadius = 0.0f;
    // Null: a plain colour. Otherwise the sprite's texture object.
    const Object* texture = nullptr;
    // u0, v0, u1, v1 over rect; v0 at the bottom edge.
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Null: the default UI material. Otherwise the image's override.
    const Object* material = nullptr;
    // Pixels; only when clipped. Axis-aligned (a scissor rect).
    UiRect clip;
    // Text items: one line of UTF-8 (no line breaks).
    std::string_view text;
    // Text items: when `shaped`, the line's glyphs relative to textOrigin,
    // unturned, at fontSize (the regular stroke), as laid out by the UI's
    // font metrics; otherwise the renderer lays the text out itself.
    std::span<const UiGlyph> glyphs;
    bool shaped = false;
    // Text items: pixel size of the font.
    float fontSize = 0.0f;
    // Text items: where the first glyph's pen position sits on the baseline.
    Vector2 textOrigin{0.0f};
    // The Graphic component that made the item (for tools and tests).
    const Object* source = nullptr;
};

class UiDrawList {
public:
    UiDrawList() { items.reserve(512); }

    void Clear() { items.clear(); }
    void Add(const UiDrawItem& item) { items.push_back(item); }
    std::span<const UiDrawItem> Items() const { return items; }
    size_t Size() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    size_t Capacity() const { return items.capacity(); }

private:
    std::vector<UiDrawItem> items;
};

}  // namespace engine
