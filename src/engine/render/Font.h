#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTypes.h"

struct stbtt_fontinfo;

namespace engine::render {

struct FontSettings {
    // Empty: the first of $VERDANT_FONT and Debian's DejaVu Sans that exists.
    std::filesystem::path path;
    float bakeSize = 48.0f;  // pixel height the glyphs are rendered at
};

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVerticalAlign : std::uint8_t { Top, Middle, Bottom };

struct TextStyle {
    float size = 32.0f;  // line height in pixels, ascender to descender
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = false;  // break lines at spaces to fit the rectangle's width
    float lineSpacing = 1.0f;
};

// Where in the atlas the UI's generated shapes are, so that text, plain and
// rounded rectangles and circles all come from one texture (and one draw).
struct ShapeAtlas {
    TextureId texture{};
    RectF white;  // texture coordinates of a solid white patch
    RectF disc;   // a filled circle with a one-texel soft rim, touching the rect's edges
};

// A TrueType font baked with stb_truetype into an RGBA atlas (white, coverage
// in alpha) that also holds the UI shapes. Latin-1, basic Cyrillic and common
// punctuation; other characters draw as '?'. The device must outlive it.
class Font {
public:
    [[nodiscard]] static Result<std::unique_ptr<Font>> Load(GraphicsDevice& device, const FontSettings& settings = {});
    [[nodiscard]] static std::optional<std::filesystem::path> FindDefault();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    [[nodiscard]] TextureId Atlas() const { return shapes_.texture; }
    [[nodiscard]] const ShapeAtlas& Shapes() const { return shapes_; }
    [[nodiscard]] glm::ivec2 AtlasSize() const { return atlasSize_; }

    // Distance between baselines of consecutive lines at this size.
    [[nodiscard]] float LineHeight(float size) const;
    // The size (ascender to descender) of text whose em square is this many
    // pixels, as type sizes are usually given.
    [[nodiscard]] float SizeForEm(float emPixels) const;
    // Baseline to the ascender and to the descender (both positive) and the
    // extra gap between lines, at this size.
    [[nodiscard]] float Ascent(float size) const { return ascent_ * (size / bakeSize_); }
    [[nodiscard]] float Descent(float size) const { return -descent_ * (size / bakeSize_); }
    [[nodiscard]] float LineGap(float size) const { return lineGap_ * (size / bakeSize_); }
    // Width of the widest line and height of all lines, unwrapped.
    [[nodiscard]] glm::vec2 Measure(std::string_view utf8, float size) const;
    // Appends four vertices per visible glyph, laid out inside `rect` (pixels,
    // origin bottom-left). Returns the number of quads appended.
    int Layout(std::string_view utf8, const RectF& rect, const TextStyle& style, std::vector<QuadVertex>& out) const;

    // One visible glyph of a line laid out by LayOutLine: its box in pixels
    // relative to the pen start on the baseline (y up) and its atlas
    // coordinates (v0 at the box's bottom edge).
    struct LineGlyph {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // Lays out one line of text (no '\n' in it) at this size exactly as
    // Layout places it: appends its visible glyphs and returns its advance
    // width. Callers keep the result while the text and size stay the same.
    float LayOutLine(std::string_view utf8, float size, std::vector<LineGlyph>& out) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;                     // atlas pixels, y down from the top row
        float xoff, yoff, xoff2, yoff2, advance;  // at bake size, y down
        int index;                                // the font's glyph index, for kerning
        int slot;                                 // place in glyphs_
    };
    struct KernEntry {
        std::uint32_t key = 0;  // 0: empty; else (previous slot << 16 | next slot) + 1
        float value = 0.0f;
    };
    Font() = default;
    // The glyph of a codepoint, else '?' (null only when the font lacks that too).
    [[nodiscard]] const Glyph* Find(char32_t codepoint) const;
    [[nodiscard]] const Glyph* FindExact(char32_t codepoint) const;
    // The end of the line that starts at `begin` and its width at this size.
    [[nodiscard]] std::size_t LineEnd(std::string_view text, std::size_t begin, float scale, float maxWidth,
                                      float& width) const;
    // Kerning at bake size. Pairs are looked up in the font once and kept.
    [[nodiscard]] float Kern(const Glyph* previous, const Glyph* next) const;

    GraphicsDevice* device_ = nullptr;
    std::vector<unsigned char> fontData_;
    std::unique_ptr<stbtt_fontinfo> fontInfo_;
    float bakeSize_ = 48.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // at bake size
    float kernScale_ = 0.0f;
    float emScale_ = 0.0f;                            // font units to pixels for a one-pixel em
    std::vector<std::pair<char32_t, Glyph>> glyphs_;  // sorted by codepoint
    // Glyph slot + 1 by codepoint for the low planes the font covers (0: none).
    std::vector<std::uint16_t> direct_;
    const Glyph* fallback_ = nullptr;           // '?'
    mutable std::vector<KernEntry> kernCache_;  // open addressing, a power of two long
    mutable std::size_t kernCached_ = 0;
    glm::ivec2 atlasSize_{0};
    ShapeAtlas shapes_;
};

}  // namespace engine::render
