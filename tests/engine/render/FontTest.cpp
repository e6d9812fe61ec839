/*
 * Loads a real font on the null device and checks the quads that text layout and UI shapes
 * produce, without drawing them. Layout turns a string, a rectangle and a style into four vertices
 * per visible glyph and returns the number of glyphs. The tests read positions and texture
 * coordinates straight from those vertices, mostly through their bounding box. Shapes take their
 * texture from the same atlas as the glyphs. Loading failures and the choice of default font are
 * tested apart from the fixture.
 */
#include <algorithm>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "engine/render/Font.h"
#include "engine/render/NullDevice.h"
#include "engine/render/UiShapes.h"

using verdant::test::ScratchDir;

namespace engine::render {
namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto f = Font::Load(device);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null font.
        ASSERT_TRUE(f) << f.Error();
        font = std::move(f.Value());
    }
    struct Box {
        float x0, y0, x1, y1;
    };
    static Box Extent(const std::vector<QuadVertex>& v) {
        // Starts inside out, so the first vertex sets all four sides. An empty list returns this
        // inverted box.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const QuadVertex& q : v) {
            b.x0 = std::min(b.x0, q.position.x);
            b.y0 = std::min(b.y0, q.position.y);
            b.x1 = std::max(b.x1, q.position.x);
            b.y1 = std::max(b.y1, q.position.y);
        }
        return b;
    }
    // Declared before the font so that it is destroyed after it, since the font's atlas was made
    // on this device.
    NullDevice device;
    std::unique_ptr<Font> font;
    std::vector<QuadVertex> out;
};

TEST_F(FontTest, TheDefaultFontIsFoundAndBakedIntoAnAtlas) {
    ASSERT_TRUE(Font::FindDefault().has_value());
    EXPECT_TRUE(font->Atlas().IsValid());
    EXPECT_EQ(font->AtlasSize().x, 1024);
    EXPECT_GT(font->LineHeight(32.0f), 32.0f * 0.9f);
}

TEST_F(FontTest, OneQuadPerVisibleGlyphInsideTheRect) {
    const RectF rect{10, 20, 300, 100};
    EXPECT_EQ(font->Layout("Hi there", rect, {32.0f}, out), 7) << "the space has no quad";
    // Seven glyphs of four vertices make 28.
    EXPECT_EQ(out.size(), 28u);
    const Box b = Extent(out);
    EXPECT_GE(b.x0, rect.x);
    EXPECT_LE(b.y1, rect.y + rect.height);
    EXPECT_GT(b.y0, rect.y + rect.height - 40.0f) << "top aligned: the line hangs from the top";
    // Left to right, bottom-left corner first.
    for (std::size_t q = 4; q < out.size(); q += 4) EXPECT_GT(out[q].position.x, out[q - 4].position.x);
    // Vertex 0 is the bottom-left corner and vertex 2 the one opposite. Position y grows upwards
    // while the atlas's v grows downwards, so the two comparisons run in opposite directions.
    EXPECT_LT(out[0].position.y, out[2].position.y);
    EXPECT_GT(out[0].uv.y, out[2].uv.y) << "the atlas is stored top row first";
}

TEST_F(FontTest, NewlinesStepDownByTheLineHeight) {
    font->Layout("A\nA", {0, 0, 200, 200}, {40.0f}, out);
    // The newline adds no vertices, so vertices 0 and 4 are the same corner of the two letters and
    // their difference is the line step.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_NEAR(out[0].position.y - out[4].position.y, font->LineHeight(40.0f), 1e-3f);
    EXPECT_FLOAT_EQ(out[0].position.x, out[4].position.x);
    const glm::vec2 one = font->Measure("A", 40.0f), two = font->Measure("A\nA", 40.0f);
    EXPECT_NEAR(two.y - one.y, font->LineHeight(40.0f), 1e-3f);
    EXPECT_FLOAT_EQ(one.x, two.x);
}

TEST_F(FontTest, AlignmentPlacesTheLineInTheRect) {
    // The rectangle runs from 100 to 500 across and from 100 to 300 up, which gives the centre
    // 300, the right edge 500 and the middle height 200 used below.
    const RectF rect{100, 100, 400, 200};
    const glm::vec2 size = font->Measure("Centred", 30.0f);
    for (auto [align, expectedLeft] :
         {std::pair{TextAlign::Left, 100.0f}, std::pair{TextAlign::Center, 300.0f - size.x / 2},
          std::pair{TextAlign::Right, 500.0f - size.x}}) {
        out.clear();
        TextStyle style{30.0f};
        style.align = align;
        style.verticalAlign = TextVerticalAlign::Middle;
        font->Layout("Centred", rect, style, out);
        const Box b = Extent(out);
        // A glyph's quad need not start exactly at the pen position, so the left edge is allowed a
        // few pixels.
        EXPECT_NEAR(b.x0, expectedLeft, 4.0f) << static_cast<int>(align);
        EXPECT_NEAR((b.y0 + b.y1) / 2, 200.0f, 6.0f) << "middle";
    }
}

TEST_F(FontTest, WrappingBreaksAtSpacesToFitTheWidth) {
    const RectF rect{0, 0, 120, 400};
    TextStyle style{24.0f};
    style.wrap = true;
    font->Layout("The roller lays grass over the bare points", rect, style, out);
    std::set<int> baselines;
    for (std::size_t q = 0; q < out.size(); q += 4)
        baselines.insert(static_cast<int>(std::lround(out[q + 3].position.y)));
    EXPECT_GE(baselines.size(), 3u);
    const Box b = Extent(out);
    EXPECT_LE(b.x1, rect.width + 1.0f);
    // The next check reads the extent, so the vertices of the wrapped sentence must go first.
    out.clear();
    font->Layout("Unbreakablewordlongerthantheline", {0, 0, 60, 400}, style, out);
    EXPECT_LE(Extent(out).x1, 61.0f) << "a word too long for a line breaks inside it";
}

TEST_F(FontTest, CharactersBeyondAsciiAndBrokenBytes) {
    // Twelve bytes of UTF-8 hold six two-byte letters. The count follows characters, not bytes.
    EXPECT_EQ(font->Layout("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", {0, 0, 500, 100}, {}, out),
              6);                                                           // Привет
    EXPECT_EQ(font->Layout("\xe2\x82\xac", {0, 0, 500, 100}, {}, out), 1);  // €
    EXPECT_EQ(font->Layout("a\xff", {0, 0, 500, 100}, {}, out), 2) << "a broken byte draws as '?'";
    // Two bytes of a three-byte sequence must give one replacement glyph, not one for each byte.
    EXPECT_EQ(font->Layout("\xe2\x82", {0, 0, 500, 100}, {}, out), 1) << "a cut sequence too";
    EXPECT_EQ(font->Layout("", {0, 0, 500, 100}, {}, out), 0);
}

TEST(FontLoad, BadFilesAreNamed) {
    NullDevice device;
    auto missing = Font::Load(device, {"/nonexistent/font.ttf"});
    ASSERT_FALSE(missing);
    // The error must contain the path, so that a user can tell which font failed.
    EXPECT_NE(missing.Error().find("/nonexistent/font.ttf"), std::string::npos);
    verdant::test::ScratchDir dir;
    const auto junk = dir.Write("junk.ttf", "this is not a font at all");
    auto notFont = Font::Load(device, {junk});
    ASSERT_FALSE(notFont);
    EXPECT_NE(notFont.Error().find("junk.ttf"), std::string::npos) << notFont.Error();
    auto badSize = Font::Load(device, {"", 1.0f});
    EXPECT_FALSE(badSize);
}

TEST(FontLoad, TheEnvironmentCanPointAtAnotherFont) {
    verdant::test::ScratchDir dir;
    const auto copy = dir.Path() / "Other.ttf";
    std::filesystem::copy_file(*Font::FindDefault(), copy);
    // The variable belongs to the whole process, so it is removed again below. The check between
    // is an EXPECT, which carries on after a failure and so lets the removal run.
    setenv("VERDANT_FONT", copy.c_str(), 1);
    EXPECT_EQ(Font::FindDefault(), copy);
    unsetenv("VERDANT_FONT");
}

TEST_F(FontTest, ShapesComeFromTheSameAtlas) {
    const ShapeAtlas& atlas = font->Shapes();
    EXPECT_EQ(atlas.texture, font->Atlas());
    UiShapes::RoundedRect(out, atlas, {10, 20, 100, 40}, 8, glm::vec4(1));
    EXPECT_EQ(out.size(), 28u);
    const Box b = Extent(out);
    EXPECT_FLOAT_EQ(b.x0, 10);
    EXPECT_FLOAT_EQ(b.y0, 20);
    EXPECT_FLOAT_EQ(b.x1, 110);
    EXPECT_FLOAT_EQ(b.y1, 60);
    out.clear();
    // A height of 10 limits the radius to 5, so the second quad, vertices 4 to 7, spans x from 0
    // to 5.
    UiShapes::RoundedRect(out, atlas, {0, 0, 100, 10}, 50, glm::vec4(1));
    EXPECT_FLOAT_EQ(out[4].position.x + 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(out[6].position.x, 5.0f) << "the radius is clamped to half the shorter side";
    out.clear();
    UiShapes::RoundedRect(out, atlas, {0, 0, 10, 10}, 0, glm::vec4(1));
    // With no radius there are no corners to draw, and a single quad replaces the seven used
    // above.
    EXPECT_EQ(out.size(), 4u);
    out.clear();
    UiShapes::Circle(out, atlas, {50, 50}, 10, glm::vec4(1));
    EXPECT_EQ(out[0].uv, glm::vec2(atlas.disc.x, atlas.disc.y));
    // The centre at 50 plus the radius of 10 puts the far corner at 60.
    EXPECT_EQ(out[2].position, glm::vec3(60, 60, 0));
}

}  // namespace
}  // namespace engine::render
