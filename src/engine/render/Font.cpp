// Sections, in order:
//   helpers       the codepoint ranges, UTF-8 decoding, reading the file, packing the atlas
//   loading       FindDefault, Load (rasterises the glyphs into the atlas)
//   glyphs        Find, FindExact, Kern, SizeForEm
//   layout        line breaking, Measure, Layout, LayOutLine

#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iterator>

#include <stb/stb_rect_pack.h>  // the packer libstb builds stb_truetype with
#include <stb/stb_truetype.h>

namespace engine::render {
namespace {

// The width is fixed and only the height varies; Load's error text repeats it as a literal.
constexpr int kAtlasWidth = 1024;
// Empty texels between glyphs, so that bilinear sampling at one glyph's edge does not pick up its
// neighbour.
constexpr int kPadding = 2;
// Codepoints below this are found by index, not by search (Latin, Cyrillic).
constexpr char32_t kDirectCodepoints = 0x460;
// Must be a power of two, because Kern wraps its probe with size - 1 as a mask.
constexpr std::size_t kKernCacheSize = 4096;
constexpr int kDiscRadius = 64;
// 136 rows: two empty ones above the disc, its 128, and six below.
constexpr int kStripHeight = 2 * kDiscRadius + 8;

// A run of `count` consecutive codepoints starting at `first`.
struct Range {
    int first;
    int count;
};
constexpr Range kRanges[] = {
    {0x20, 0x5f},   // ASCII
    {0xa0, 0x60},   // Latin-1
    {0x401, 1},     // Ё
    {0x410, 0x40},  // А..я
    {0x451, 1},     // ё
    {0x2013, 2},    // – —
    {0x2018, 2},    // ‘ ’
    {0x201c, 2},    // “ ”
    {0x2022, 1},    // •
    {0x2026, 1},    // …
    {0x20ac, 1},    // €
};

// Decodes one UTF-8 sequence at i and advances past it. A malformed or cut
// sequence yields one U+FFFD for its lead byte and the continuation bytes
// that follow it.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    // The caller must keep i inside the string; this byte is read unchecked.
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The leading one bits give the length. A stray continuation byte, or a lead of 0xf8 and
    // above, gets 0 and is treated as malformed.
    const int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xe ? 3 : (b0 >> 3) == 0x1e ? 4 : 0;
    auto continuation = [&](std::size_t k) { return (static_cast<unsigned char>(s[k]) & 0xc0) == 0x80; };
    // The shift masks off the length bits. For the bytes 0xd0 0x96 this leaves 0x10, and the loop
    // makes it 0x400 | 0x16 = 0x416.
    char32_t c = length <= 1 ? b0 : b0 & (0x7f >> length);
    std::size_t k = i + 1;
    for (; length > 1 && k < i + static_cast<std::size_t>(length); ++k) {
        if (k >= s.size() || !continuation(k)) break;
        c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3f);
    }
    // A sequence cut short resumes at the byte that broke it, so 0xe2 followed by 'A' yields
    // U+FFFD and then 'A'. k starts at i + 1, so every call advances and the callers' loops end.
    if (length == 0 || k != i + static_cast<std::size_t>(length)) {
        i = std::max(k, i + 1);
        return 0xfffd;
    }
    i = k;
    return c;
}

// One read of the whole file: the font is most of what start-up reads.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    // A failed ftell returns -1, which the size check below turns into a failure. An empty file
    // counts as read; Load rejects it by its size.
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}

// Packs the glyph boxes into a 1024-wide strip without rendering them and
// returns the height they take (0 when they do not fit 4096 rows).
int PackedHeight(const stbtt_fontinfo& info, std::vector<stbtt_pack_range>& ranges, std::vector<stbrp_rect>& rects) {
    constexpr int kMaxHeight = 4096;
    stbtt_pack_context pack;
    // A null pixel buffer is enough here, since the rectangles are only placed and nothing is
    // rendered.
    if (stbtt_PackBegin(&pack, nullptr, kAtlasWidth, kMaxHeight, 0, kPadding, nullptr) == 0) return 0;
    const int n =
        stbtt_PackFontRangesGatherRects(&pack, &info, ranges.data(), static_cast<int>(ranges.size()), rects.data());
    stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
    stbtt_PackEnd(&pack);
    int height = 0;
    for (int i = 0; i < n; ++i) {
        // One glyph without a place fails the whole measurement, so Load never bakes a partial
        // atlas.
        if (rects[static_cast<std::size_t>(i)].was_packed == 0) return 0;
        height = std::max(height, rects[static_cast<std::size_t>(i)].y + rects[static_cast<std::size_t>(i)].h);
    }
    return height + kPadding;
}

// Repeats the packing of PackedHeight with the real height and pixels. The width, padding and
// ranges must match that pass, or the measured height no longer holds. Rendering happens only once
// every rectangle has a place.
bool PackInto(const stbtt_fontinfo& info, std::vector<stbtt_pack_range>& ranges, std::vector<stbrp_rect>& rects,
              unsigned char* pixels, int height) {
    stbtt_pack_context pack;
    if (stbtt_PackBegin(&pack, pixels, kAtlasWidth, height, 0, kPadding, nullptr) == 0) return false;
    const int count = static_cast<int>(ranges.size());
    const int n = stbtt_PackFontRangesGatherRects(&pack, &info, ranges.data(), count, rects.data());
    stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
    bool ok = true;
    for (int i = 0; i < n; ++i) ok = ok && rects[static_cast<std::size_t>(i)].was_packed != 0;
    ok = ok && stbtt_PackFontRangesRenderIntoRects(&pack, &info, ranges.data(), count, rects.data()) != 0;
    stbtt_PackEnd(&pack);
    return ok;
}

}  // namespace

// VERDANT_FONT is tried first, but a value that names no regular file falls through to the system
// paths without an error.
std::optional<std::filesystem::path> Font::FindDefault() {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("VERDANT_FONT"); env != nullptr && *env != '\0') candidates.emplace_back(env);
    candidates.emplace_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    candidates.emplace_back("/usr/local/share/fonts/DejaVuSans.ttf");
    for (const auto& c : candidates) {
        // The error_code overload reports a path that cannot be examined as "not a file" instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return std::nullopt;
}

Font::~Font() {
    // device_ is set only as the last step of Load, so a font whose loading failed has no texture
    // to destroy. The device must outlive the font.
    if (device_ != nullptr) device_->DestroyTexture(shapes_.texture);
}

Result<std::unique_ptr<Font>> Font::Load(GraphicsDevice& device, const FontSettings& settings) {
    using R = Result<std::unique_ptr<Font>>;
    std::filesystem::path path = settings.path;
    if (path.empty()) {
        auto found = FindDefault();
        if (!found) {
            return R::Fail(
                "no font found: install fonts-dejavu-core (DejaVuSans.ttf) or point VERDANT_FONT or the font setting "
                "at a "
                ".ttf file");
        }
        path = *found;
    }
    if (settings.bakeSize < 4.0f || settings.bakeSize > 256.0f) {
        return R::Fail("font bake size " + std::to_string(settings.bakeSize) + " is outside 4..256 pixels");
    }
    std::unique_ptr<Font> font(new Font());
    if (!ReadWholeFile(path, font->fontData_)) return R::Fail("cannot read font file " + path.string());
    font->fontInfo_ = std::make_unique<stbtt_fontinfo>();
    // stb_truetype keeps this pointer inside fontInfo_, and Kern reads through it later, so
    // fontData_ must stay unchanged for the font's whole life.
    const unsigned char* data = font->fontData_.data();
    // A TrueType header takes 12 bytes; a shorter file gets -1 and fails below without being
    // parsed.
    const int offset = font->fontData_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || stbtt_InitFont(font->fontInfo_.get(), data, offset) == 0) {
        return R::Fail("font file " + path.string() + " is not a TrueType font stb_truetype can read");
    }
    font->bakeSize_ = settings.bakeSize;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font->fontInfo_.get(), &ascent, &descent, &gap);
    // Two scales are kept: this one fits ascender to descender into the bake size, while emScale_
    // fits the em square into one pixel. SizeForEm converts between them.
    font->kernScale_ = stbtt_ScaleForPixelHeight(font->fontInfo_.get(), settings.bakeSize);
    font->emScale_ = stbtt_ScaleForMappingEmToPixels(font->fontInfo_.get(), 1.0f);
    font->ascent_ = static_cast<float>(ascent) * font->kernScale_;
    // Descent is negative for a font that reaches below the baseline, hence the ascent_ - descent_
    // used for heights.
    font->descent_ = static_cast<float>(descent) * font->kernScale_;
    font->lineGap_ = static_cast<float>(gap) * font->kernScale_;

    // The packer places glyphs the same way whatever the height, as long as
    // they fit, so one pass without pixels finds the height and the second
    // renders into an atlas of exactly that height.
    int total = 0;
    for (const Range& r : kRanges) total += r.count;
    // One array holds the results of all ranges, and each range points at its own slice, so it
    // must not be resized once those pointers are taken.
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(total));
    std::vector<stbtt_pack_range> ranges;
    ranges.reserve(std::size(kRanges));
    int at = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range range{};
        range.font_size = settings.bakeSize;
        range.first_unicode_codepoint_in_range = r.first;
        range.num_chars = r.count;
        range.chardata_for_range = packed.data() + at;
        ranges.push_back(range);
        at += r.count;
    }
    std::vector<stbrp_rect> rects(static_cast<std::size_t>(total));
    const int glyphHeight = PackedHeight(*font->fontInfo_, ranges, rects);
    if (glyphHeight <= 0) return R::Fail("the glyphs of " + path.string() + " do not fit a 1024 x 4096 atlas");
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth * glyphHeight), 0);
    if (!PackInto(*font->fontInfo_, ranges, rects, coverage.data(), glyphHeight)) {
        return R::Fail("the glyphs of " + path.string() + " do not fit their measured atlas");
    }
    rects = {};

    const int height = glyphHeight + kStripHeight;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kAtlasWidth * height * 4), 0);
    for (int y = 0; y < glyphHeight; ++y) {
        for (int x = 0; x < kAtlasWidth; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kAtlasWidth + x) * 4)];
            // Colour stays white even at zero coverage, so filtering across a glyph's edge changes
            // only alpha and the vertex colour can tint the text.
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[static_cast<std::size_t>(y * kAtlasWidth + x)];
        }
    }
    // The strip: a white patch and a disc with a one-pixel soft rim.
    const int stripY = glyphHeight + 2;
    const int discX = 12, discSize = 2 * kDiscRadius;
    for (int y = 0; y < kStripHeight; ++y) {
        // Runs two columns past the disc, so its right rim filters against transparent white
        // instead of the zeroed black beyond.
        for (int x = 0; x < discX + discSize + 2; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>(((glyphHeight + y) * kAtlasWidth + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // The patch covers columns 0 to 7 and rows 2 to 9 of the strip; the two rows above it
            // separate it from the glyphs. The 2 here must match the one in stripY.
            if (x < 8 && y >= 2 && y < 10) {
                p[3] = 255;
            } else if (x >= discX && x < discX + discSize && y >= 2 && y < 2 + discSize) {
                const float dx = static_cast<float>(x - discX) + 0.5f - kDiscRadius;
                const float dy = static_cast<float>(y - 2) + 0.5f - kDiscRadius;
                // Alpha is the distance from texel centre to rim plus a half: at exactly 64 texels
                // from the centre it is 0.5, stored as 128.
                const float a = std::clamp(kDiscRadius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        }
    }
    font->atlasSize_ = {kAtlasWidth, height};
    const float W = static_cast<float>(kAtlasWidth), H = static_cast<float>(height);
    // Takes only the 2 x 2 texels in the middle of the 8 x 8 patch, so bilinear filtering cannot
    // reach its transparent surroundings.
    font->shapes_.white = {3.0f / W, static_cast<float>(stripY + 3) / H, 2.0f / W, 2.0f / H};
    font->shapes_.disc = {static_cast<float>(discX) / W, static_cast<float>(stripY) / H, discSize / W, discSize / H};

    // Walks `packed` in the order the ranges were laid out. `at` advances in the loop header, so a
    // skipped glyph still keeps it in step with the codepoint.
    at = 0;
    for (const Range& r : kRanges) {
        for (int k = 0; k < r.count; ++k, ++at) {
            const stbtt_packedchar& c = packed[static_cast<std::size_t>(at)];
            const char32_t cp = static_cast<char32_t>(r.first + k);
            const int index = stbtt_FindGlyphIndex(font->fontInfo_.get(), static_cast<int>(cp));
            // '?' is kept even when the font has no glyph for it, since it becomes the fallback
            // for everything else.
            if (index == 0 && cp != U'?') continue;  // the font lacks it
            font->glyphs_.push_back(
                {cp,
                 {static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                  static_cast<float>(c.y1), c.xoff, c.yoff, c.xoff2, c.yoff2, c.xadvance, index, 0}});
        }
    }
    // FindExact searches by codepoint, so the order matters. Sorting must also come before the
    // slots and direct_ are filled, because both record positions in this array.
    std::sort(font->glyphs_.begin(), font->glyphs_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    font->direct_.assign(kDirectCodepoints, 0);
    for (std::size_t i = 0; i < font->glyphs_.size(); ++i) {
        auto& [cp, glyph] = font->glyphs_[i];
        glyph.slot = static_cast<int>(i);
        // Stored one too high, so that 0 can mean "no such glyph".
        if (cp < kDirectCodepoints) font->direct_[cp] = static_cast<std::uint16_t>(i + 1);
    }
    // Points into glyphs_, so that array must not grow or be reordered after this.
    font->fallback_ = font->FindExact(U'?');
    // An entry with key 0 counts as empty; Kern never produces that key.
    font->kernCache_.assign(kKernCacheSize, {});

    font->shapes_.texture =
        device.CreateTexture({kAtlasWidth, height, PixelFormat::RGBA8, FilterMode::Bilinear, WrapMode::Clamp}, rgba);
    if (!font->shapes_.texture.IsValid()) return R::Fail("cannot create the font atlas texture");
    // Set only once the texture exists, as the destructor takes a non-null device to mean there is
    // one to destroy.
    font->device_ = &device;
    return R::Ok(std::move(font));
}

// Low codepoints are looked up directly in direct_, the rest by binary search. Returns null for a
// codepoint that was not baked.
const Font::Glyph* Font::FindExact(char32_t codepoint) const {
    if (codepoint < direct_.size()) {
        const std::uint16_t slot = direct_[codepoint];
        return slot == 0 ? nullptr : &glyphs_[slot - 1u].second;
    }
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                               [](const auto& g, char32_t c) { return g.first < c; });
    if (it != glyphs_.end() && it->first == codepoint) return &it->second;
    return nullptr;
}

// Falls back to '?', so unknown characters still take up visible space.
const Font::Glyph* Font::Find(char32_t codepoint) const {
    const Glyph* g = FindExact(codepoint);
    return g != nullptr ? g : fallback_;
}

// Gives the pair's kerning in pixels at the bake size; callers multiply by their own scale.
// Results are kept in an open-addressed table, which is filled even though the method is const. A
// missing neighbour, as at the start of a line, gives 0.
float Font::Kern(const Glyph* previous, const Glyph* next) const {
    if (previous == nullptr || next == nullptr) return 0.0f;
    // The added 1 keeps the pair of slots 0 and 0 from producing the empty key. Slots 3 and 5 give
    // 3 * 65536 + 5 + 1 = 196614.
    const std::uint32_t key =
        ((static_cast<std::uint32_t>(previous->slot) << 16) | static_cast<std::uint32_t>(next->slot)) + 1u;
    const std::size_t mask = kernCache_.size() - 1;
    std::size_t i = (key * 2654435761u) & mask;
    for (;; i = (i + 1) & mask) {
        const KernEntry& e = kernCache_[i];
        if (e.key == key) return e.value;
        // Entries are never removed, so the first empty one proves the pair is absent, and i is
        // then where it can be stored.
        if (e.key == 0) break;
    }
    const float value =
        static_cast<float>(stbtt_GetGlyphKernAdvance(fontInfo_.get(), previous->index, next->index)) * kernScale_;
    // Past three quarters full the probes get long; later pairs are asked
    // of the font each time (only texts that change lay out again).
    if (kernCached_ < kernCache_.size() / 4 * 3) {
        // Stopping at 3072 of 4096 entries also leaves empty ones in the table, without which the
        // probe for an unknown pair would never end.
        kernCache_[i] = {key, value};
        ++kernCached_;
    }
    return value;
}

// Converts an em size into the ascender-to-descender size the other methods take. With 2000 units
// per em, 2400 from ascender to descender and a bake size of 48, the scales are 0.0005 and 0.02,
// so 20 becomes 20 * 0.0005 / 0.02 * 48 = 24.
float Font::SizeForEm(float emPixels) const {
    // kernScale_ maps font units to pixels at bake size (ascender to descender).
    return emScale_ > 0.0f ? emPixels * emScale_ / kernScale_ * bakeSize_ : emPixels;
}

float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * (size / bakeSize_); }

// Finds where the line starting at `begin` ends and how wide it is. The result is the offset of
// the newline or space that ends it, the first character that no longer fits, or the text's size.
// The breaking character is not consumed; the caller must step over it. A maxWidth of 0 turns
// wrapping off.
std::size_t Font::LineEnd(std::string_view text, std::size_t begin, float scale, float maxWidth, float& width) const {
    float pen = 0.0f;
    const Glyph* previous = nullptr;
    std::size_t lastSpace = std::string_view::npos;
    float widthAtSpace = 0.0f;
    std::size_t i = begin;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t c = NextCodepoint(text, i);
        if (c == U'\n') {
            width = pen;
            return start;
        }
        const Glyph* g = Find(c);
        if (g == nullptr) continue;
        const float next = pen + (Kern(previous, g) + g->advance) * scale;
        // The start > begin test lets the first character through however narrow the line is;
        // without it Layout would loop forever on the same offset.
        if (maxWidth > 0.0f && next > maxWidth && start > begin) {
            // A space that overflows ends the line itself, so the word before it stays whole.
            if (c == U' ') {
                width = pen;
                return start;
            }
            // Goes back to the last space. With advances of 10, no kerning and a maxWidth of 55,
            // "aaa bbb" overflows at the second b (60) and returns offset 3 with width 30.
            if (lastSpace != std::string_view::npos) {
                width = widthAtSpace;
                return lastSpace;
            }
            width = pen;  // one word longer than the line: break inside it
            return start;
        }
        if (c == U' ') {
            lastSpace = start;
            // Measured before the space is added, so it does not shift centred or right-aligned
            // lines.
            widthAtSpace = pen;
        }
        pen = next;
        previous = g;
    }
    width = pen;
    return text.size();
}

// Measures without wrapping and without a style's lineSpacing. Empty text counts as one line, and
// a trailing newline adds another.
glm::vec2 Font::Measure(std::string_view utf8, float size) const {
    const float scale = size / bakeSize_;
    float widest = 0.0f;
    int lines = 0;
    std::size_t begin = 0;
    while (true) {
        float width = 0.0f;
        const std::size_t end = LineEnd(utf8, begin, scale, 0.0f, width);
        widest = std::max(widest, width);
        ++lines;
        if (end >= utf8.size()) break;
        begin = end + 1;  // past the '\n'
    }
    // The first line counts from ascender to descender; each further one adds a full LineHeight,
    // line gap included.
    return {widest, (ascent_ - descent_) * scale + static_cast<float>(lines - 1) * LineHeight(size)};
}

// Appends four vertices per visible glyph to `out`, without clearing it, and returns the number of
// quads. Lines are broken twice, first to count them and then to place them; both passes must give
// LineEnd the same scale and width, or the vertical alignment would be off.
int Font::Layout(std::string_view utf8, const RectF& rect, const TextStyle& style, std::vector<QuadVertex>& out) const {
    const float scale = style.size / bakeSize_;
    const float maxWidth = style.wrap ? rect.width : 0.0f;
    const float lineStep = LineHeight(style.size) * style.lineSpacing;

    // Count the lines first for vertical alignment (no storage needed).
    auto next = [&](std::size_t end) {
        // Steps over a single newline or space. A break inside a word skips nothing, and further
        // spaces open the next line.
        if (end < utf8.size() && (utf8[end] == '\n' || utf8[end] == ' ')) return end + 1;
        return end;
    };
    int lines = 0;
    for (std::size_t begin = 0;;) {
        float width = 0.0f;
        const std::size_t end = LineEnd(utf8, begin, scale, maxWidth, width);
        ++lines;
        if (end >= utf8.size()) break;
        begin = next(end);
    }
    const float blockHeight = (ascent_ - descent_) * scale + static_cast<float>(lines - 1) * lineStep;
    const float top = rect.y + rect.height;
    // y grows upwards, so the first baseline lies one ascent below the rect's top.
    float firstBaseline = top - ascent_ * scale;
    // For a rect 100 high and a block of 40, the text moves down by 30 for Middle and by 60 for
    // Bottom. A block taller than its rect moves up instead.
    if (style.verticalAlign == TextVerticalAlign::Middle) firstBaseline -= (rect.height - blockHeight) * 0.5f;
    if (style.verticalAlign == TextVerticalAlign::Bottom) firstBaseline -= rect.height - blockHeight;

    const float W = static_cast<float>(atlasSize_.x), H = static_cast<float>(atlasSize_.y);
    int quads = 0;
    int line = 0;
    for (std::size_t begin = 0;; ++line) {
        float width = 0.0f;
        const std::size_t end = LineEnd(utf8, begin, scale, maxWidth, width);
        float pen = rect.x;
        if (style.align == TextAlign::Center) pen += (rect.width - width) * 0.5f;
        if (style.align == TextAlign::Right) pen += rect.width - width;
        const float baseline = firstBaseline - static_cast<float>(line) * lineStep;
        const Glyph* previous = nullptr;
        // Stops before the breaking character, so the newline or space at a line's end draws
        // nothing.
        for (std::size_t i = begin; i < end;) {
            const char32_t c = NextCodepoint(utf8, i);
            const Glyph* g = Find(c);
            if (g == nullptr) continue;
            // Kerning and advance must add up as they do in LineEnd, or the aligned width would
            // not match what is drawn.
            pen += Kern(previous, g) * scale;
            previous = g;
            // Glyphs with an empty box, such as the space, only move the pen.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                const float x0 = pen + g->xoff * scale, x1 = pen + g->xoff2 * scale;
                // Glyph offsets grow downwards from the baseline, so they are subtracted: a yoff
                // of -10 at scale 1 puts the top 10 above it.
                const float yTop = baseline - g->yoff * scale, yBottom = baseline - g->yoff2 * scale;
                const float u0 = g->x0 / W, u1 = g->x1 / W, vTop = g->y0 / H, vBottom = g->y1 / H;
                // The corners run counter-clockwise from the bottom left; each quad takes four
                // consecutive vertices.
                out.push_back({{x0, yBottom, 0.0f}, {u0, vBottom}, style.color});
                out.push_back({{x1, yBottom, 0.0f}, {u1, vBottom}, style.color});
                out.push_back({{x1, yTop, 0.0f}, {u1, vTop}, style.color});
                out.push_back({{x0, yTop, 0.0f}, {u0, vTop}, style.color});
                ++quads;
            }
            pen += g->advance * scale;
        }
        if (end >= utf8.size()) break;
        begin = next(end);
    }
    return quads;
}

// Lays out one line from pen 0 on a baseline at y 0, appends its visible glyphs to `out` and
// returns the final pen position as the width. It does not break lines: a newline is outside the
// baked ranges and would come out as the '?' glyph.
float Font::LayOutLine(std::string_view utf8, float size, std::vector<LineGlyph>& out) const {
    const float scale = size / bakeSize_;
    const float W = static_cast<float>(atlasSize_.x), H = static_cast<float>(atlasSize_.y);
    float pen = 0.0f;
    const Glyph* previous = nullptr;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph* g = Find(NextCodepoint(utf8, i));
        if (g == nullptr) continue;
        pen += Kern(previous, g) * scale;
        previous = g;
        if (g->x1 > g->x0 && g->y1 > g->y0) {
            // The values are left, bottom, right and top, then the atlas coordinates in the same
            // order.
            out.push_back({pen + g->xoff * scale, -g->yoff2 * scale, pen + g->xoff2 * scale, -g->yoff * scale,
                           g->x0 / W, g->y1 / H, g->x1 / W, g->y0 / H});
        }
        pen += g->advance * scale;
    }
    return pen;
}

}  // namespace engine::render
