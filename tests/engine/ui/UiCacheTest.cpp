/*
 * Checks that the UI does only the work a change calls for, while its output stays right. Two
 * counters serve as evidence: the lines measured by a counting font, and the layout passes run.
 * The fixture lays out one label, so the tests compare against one measured line and the pass
 * count at that point. Two tables of changes, one for text and one for layout, are run as
 * parameterized tests. Each applies a change, refreshes, checks the counter and the result, then
 * refreshes again to see that no more work is done.
 */
#include <functional>
#include <string>
#include <vector>

#include "support/UiFixture.h"
#include "engine/ui/FallbackFontMetrics.h"
#include "engine/ui/Text.h"

using namespace engine;
using verdant::test::UiFixture;

namespace {

// Fallback widths, one glyph box per code point, and a count of every line
// it is asked to measure: what a text lays out again shows here.
class CountingFontMetrics final : public IFontMetrics {
public:
    FontLineMetrics LineMetrics(FontStyle style, float pixelSize) const override {
        return plain.LineMetrics(style, pixelSize);
    }
    float MeasureWidth(std::string_view utf8, FontStyle style, float pixelSize) const override {
        // Both ways of measuring a line add one, so the count does not depend on which of them the
        // text uses. LineMetrics is not counted.
        ++measured;
        return plain.MeasureWidth(utf8, style, pixelSize);
    }
    // Makes the text ask for glyph boxes, so its draw items come out shaped. The fallback metrics
    // alone give unshaped ones, as a later test shows.
    bool HasGlyphs() const override { return true; }
    float LayOutLine(std::string_view utf8, FontStyle style, float pixelSize,
                     std::vector<UiGlyph>& glyphs) const override {
        ++measured;
        // Boxes are spaced by the plain advance whatever the style; the style affects only the
        // returned width. At 50 pixels the advance is 30, so the third glyph spans x 60..90.
        const float advance = FallbackFontMetrics::kAdvance * pixelSize;
        const int n = FallbackFontMetrics::CountCodePoints(utf8);
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i) * advance;
            glyphs.push_back({x, 0.0f, x + advance, pixelSize, 0.0f, 0.0f, 1.0f, 1.0f});
        }
        return plain.MeasureWidth(utf8, style, pixelSize);
    }

    // Mutable because the interface's measuring methods are const and still have to count.
    mutable int measured = 0;

private:
    FallbackFontMetrics plain;
};

}  // namespace

class UiCacheTest : public UiFixture {
protected:
    UiCacheTest() {
        ui.SetScreenSize(540, 960);  // canvas scale 0.5
        ui.SetFontMetrics(&fonts);
        canvas = MakeCanvas();
        box = MakeBox("label", canvas, {600, 200}, {0, 0});
        label = box->AddComponent<Text>();
        label->SetText("Coins 120");
        label->SetFontSize(100);
        label->SetAlignment(TextAlignment::UpperLeft);
        // This first pass measures the single line, so each test starts with fonts.measured at 1
        // and a finished layout.
        ui.Refresh();
    }

    // Needs a draw list that is not empty. It refers into the current list, so a test that
    // compares across refreshes has to copy the item.
    const UiDrawItem& First() { return ui.DrawList().Items()[0]; }
    uint64_t Passes() const { return ui.Layout().PassCount(); }

    CountingFontMetrics fonts;
    GameObject* canvas = nullptr;
    GameObject* box = nullptr;
    Text* label = nullptr;
};

TEST_F(UiCacheTest, AnUnchangedTextIsNotMeasuredAgainAndDrawsTheSame) {
    ASSERT_EQ(fonts.measured, 1);
    ASSERT_EQ(ui.DrawList().Size(), 1u);
    // A copy, not a reference: the refreshes below may rebuild the list, and the comparison would
    // then be of the new item with itself.
    const UiDrawItem before = First();
    ASSERT_TRUE(before.shaped);
    ASSERT_EQ(before.glyphs.size(), 9u);

    // Setting equal values must not mark the text as changed, or the next refresh would measure it
    // again.
    label->SetText("Coins 120");  // the same string set again
    label->SetFontSize(100);
    for (int i = 0; i < 5; ++i) ui.Refresh();
    EXPECT_EQ(fonts.measured, 1);
    ASSERT_EQ(ui.DrawList().Size(), 1u);
    EXPECT_EQ(First().text, "Coins 120");
    EXPECT_EQ(First().textOrigin, before.textOrigin);
    ExpectRect(First().rect, before.rect.x, before.rect.y, before.rect.width, before.rect.height);
    ASSERT_EQ(First().glyphs.size(), 9u);
    EXPECT_EQ(First().glyphs[8].x1, before.glyphs[8].x1);
}

// One row of the text table: a change to the label, and the number of lines measured, width and
// text expected afterwards.
struct TextChange {
    const char* name;
    std::function<void(Text&)> apply;
    int lines;    // lines measured anew
    float width;  // pixels, of the first line
    const char* firstLine;
};

class TextChangeTest : public UiCacheTest, public ::testing::WithParamInterface<TextChange> {};

// At 540 x 960 the font size 100 is 50 px: 0.6 x 50 = 30 px per code point.
TEST_P(TextChangeTest, AChangeThatAltersTheLinesMeasuresThemAgain) {
    const TextChange& c = GetParam();
    c.apply(*label);
    ui.Refresh();
    // The 1 is the line measured in the fixture's constructor. Two lines add two, because each is
    // measured by itself.
    EXPECT_EQ(fonts.measured, 1 + c.lines);
    ASSERT_FALSE(ui.DrawList().Empty());
    EXPECT_EQ(First().text, c.firstLine);
    EXPECT_NEAR(First().rect.width, c.width, 1e-3f);
    EXPECT_EQ(First().glyphs.size(), static_cast<size_t>(FallbackFontMetrics::CountCodePoints(c.firstLine)));

    ui.Refresh();  // and only once
    EXPECT_EQ(fonts.measured, 1 + c.lines);
}

// Widths are code points times the advance: 10 x 30 = 300 for the longer string, 5 x 30 = 150 for
// the first of two lines. Font size 60 is 30 pixels, so 9 x 18 = 162. Bold is wider, 35 per code
// point, giving 315. The closing lambda turns the row's name into the test's name, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, TextChangeTest,
    ::testing::Values(TextChange{"NewString", [](Text& text) { text.SetText("Coins 1200"); }, 1, 300.0f, "Coins 1200"},
                      TextChange{"TwoLines", [](Text& text) { text.SetText("Coins\n120"); }, 2, 150.0f, "Coins"},
                      TextChange{"FontSize", [](Text& text) { text.SetFontSize(60); }, 1, 162.0f, "Coins 120"},
                      TextChange{"Bold", [](Text& text) { text.SetFontStyle(FontStyle::Bold); }, 1, 315.0f,
                                 "Coins 120"}),
    [](const ::testing::TestParamInfo<TextChange>& p) { return std::string(p.param.name); });

TEST_F(UiCacheTest, AScreenOfAnotherSizeMeasuresAtTheNewPixelSize) {
    ui.SetScreenSize(1080, 1920);  // scale 1: 60 px per code point
    ui.Refresh();
    // The text and its font size in canvas units are unchanged, but lines are measured in pixels,
    // so a new canvas scale makes the kept width stale. Nine code points at 60 give 540.
    EXPECT_EQ(fonts.measured, 2);
    EXPECT_NEAR(First().rect.width, 540.0f, 1e-3f);
    EXPECT_NEAR(First().fontSize, 100.0f, 1e-4f);
}

TEST_F(UiCacheTest, AMovedOrResizedRectPlacesTheKeptLinesAnew) {
    // Upper left: the pen starts at the rect's left edge, the baseline one
    // ascent below its top. Rect x 120..420, y 430..530 px at first.
    EXPECT_NEAR(First().textOrigin.x, 120.0f, 1e-3f);
    EXPECT_NEAR(First().textOrigin.y, 530.0f - 46.5f, 1e-3f);

    // The move of (100, -40) units is (50, -20) pixels, so the pen goes from 120 to 170 and the
    // top edge from 530 to 510.
    Rect(box)->SetAnchoredPosition({100, -40});
    ui.Refresh();
    EXPECT_NEAR(First().textOrigin.x, 170.0f, 1e-3f);
    EXPECT_NEAR(First().textOrigin.y, 510.0f - 46.5f, 1e-3f);

    Rect(box)->SetSizeDelta({800, 400});  // 400 x 200 px about (320, 460): x 120..520, top 560
    ui.Refresh();
    EXPECT_NEAR(First().textOrigin.x, 120.0f, 1e-3f);
    EXPECT_NEAR(First().textOrigin.y, 560.0f - 46.5f, 1e-3f);

    label->SetAlignment(TextAlignment::UpperRight);  // the kept width (270 px) right-aligns
    ui.Refresh();
    EXPECT_NEAR(First().textOrigin.x, 520.0f - 270.0f, 1e-3f);

    // Widths do not depend on the rect (no wrapping): nothing was measured.
    EXPECT_EQ(fonts.measured, 1);
}

TEST_F(UiCacheTest, OtherFontMetricsMeasureAgain) {
    CountingFontMetrics other;
    // The kept lines belong to the metrics that measured them, so a switch has to measure again
    // even though the text is the same. The old object must not be asked any more and stays at 1.
    ui.SetFontMetrics(&other);
    ui.Refresh();
    EXPECT_EQ(other.measured, 1);
    EXPECT_EQ(fonts.measured, 1);
    ui.SetFontMetrics(nullptr);  // the fallback metrics give no glyphs
    ui.Refresh();
    ASSERT_EQ(ui.DrawList().Size(), 1u);
    EXPECT_FALSE(First().shaped);
    EXPECT_TRUE(First().glyphs.empty());
}

TEST_F(UiCacheTest, AnUnchangedUiIsNotLaidOutAgain) {
    const uint64_t passes = Passes();
    // Whole engine frames, not just refreshes: merely running the loop must not cause a layout
    // pass either.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    label->SetColor(Color(1, 0, 0, 1));   // drawing only
    Rect(box)->SetSizeDelta({600, 200});  // the same values again
    Rect(box)->SetAnchoredPosition({0, 0});
    canvas->GetComponent<Canvas>()->SetSortingOrder(0);
    ui.Refresh();
    // A colour affects what is drawn but not where, so it must reach the draw list without a pass.
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(First().color, Color(1, 0, 0, 1));  // the draw list still follows
}

// Declared ahead because the table row takes the fixture by reference, while the fixture needs the
// complete row type as its parameter.
class LayoutChangeTest;
using Check = std::function<void()>;

// One row of the layout table. The change and its check are split so that the test can run the
// layout pass between them; the returned check can capture objects that the change created.
struct LayoutChange {
    const char* name;
    // Changes the UI; returns what to check after the pass.
    std::function<Check(LayoutChangeTest&)> apply;
    // Run (and laid out) before the change, when it needs something to change.
    std::function<void(LayoutChangeTest&)> prepare = nullptr;
};

// The table's lambdas are not members of the fixture, so the protected members they use are made
// public here.
class LayoutChangeTest : public UiCacheTest, public ::testing::WithParamInterface<LayoutChange> {
public:
    using UiCacheTest::AddImage;
    using UiCacheTest::box;
    using UiCacheTest::canvas;
    using UiCacheTest::ExpectRect;
    using UiCacheTest::label;
    using UiCacheTest::MakeBox;
    using UiCacheTest::Rect;
    using UiCacheTest::ui;
    // Does not refresh, unlike the helpers of other tests: an extra pass would blur the count that
    // this test is about.
    UiRect ScreenRect() { return Rect(box)->GetScreenRect(); }
};

TEST_P(LayoutChangeTest, AChangeLaysTheUiOutOnceAndRight) {
    // The preparation gets its own refresh before the count is taken, so that its layout work is
    // not charged to the change under test.
    if (GetParam().prepare) {
        GetParam().prepare(*this);
        ui.Refresh();
    }
    const uint64_t passes = Passes();
    const Check check = GetParam().apply(*this);
    ui.Refresh();
    // Exactly one pass: none would mean that the change went unnoticed. The second refresh below
    // shows that the pass also cleared the need for another.
    EXPECT_EQ(Passes(), passes + 1);
    check();
    ui.Refresh();
    EXPECT_EQ(Passes(), passes + 1);
}

namespace {

// The box starts as 300 x 100 px at x 120, y 430 (canvas scale 0.5, centre 270, 480).
std::vector<LayoutChange> LayoutChanges() {
    using T = LayoutChangeTest;
    return {
        {"AnchoredPosition",
         [](T& t) -> Check {
             // (40, 20) units are (20, 10) pixels, so the corner moves from (120, 430) to (140,
             // 440).
             t.Rect(t.box)->SetAnchoredPosition({40, 20});
             return [&t] { t.ExpectRect(t.ScreenRect(), 140, 440, 300, 100); };
         }},
        {"SizeDelta",
         [](T& t) -> Check {
             // 100 x 50 pixels around the unchanged centre (270, 480), so the corner is at (220,
             // 455).
             t.Rect(t.box)->SetSizeDelta({200, 100});
             return [&t] { t.ExpectRect(t.ScreenRect(), 220, 455, 100, 50); };
         }},
        {"Anchors",
         [](T& t) -> Check {
             // The size delta is added to the anchored span: 1080 + 600 = 1680 units, or 840
             // pixels, centred on x 270 and so starting at -150. The height stays 100 pixels,
             // centred on the bottom edge.
             t.Rect(t.box)->SetAnchors({0, 0}, {1, 0});  // along the bottom edge, 600 wider than it
             return [&t] { t.ExpectRect(t.ScreenRect(), -150, -50, 840, 100); };
         }},
        {"Pivot",
         [](T& t) -> Check {
             // The pivot stays on the anchor at the screen centre, so the rect's lower left corner
             // now lies there.
             t.Rect(t.box)->SetPivot({0, 0});
             return [&t] { t.ExpectRect(t.ScreenRect(), 270, 480, 300, 100); };
         }},
        {"TransformMoved",
         [](T& t) -> Check {
             // World units are pixels and the position is that of the pivot, here the middle: 100
             // - 150 = -50 and 100 - 50 = 50.
             t.box->GetTransform()->SetPosition({100, 100, 0});
             return [&t] { t.ExpectRect(t.ScreenRect(), -50, 50, 300, 100); };
         }},
        {"CanvasParentMoved",
         [](T& t) -> Check {
             // A parent that is no UI element: the canvas still covers the screen.
             t.canvas->GetTransform()->GetParent()->SetPosition({500, 500, 0});
             // Moving the holder must trigger a pass, and that pass must put the canvas back at
             // the screen centre and not let it drift along with its parent.
             return [&t] {
                 t.ExpectRect(t.ScreenRect(), 120, 430, 300, 100);
                 EXPECT_NEAR(t.canvas->GetTransform()->GetPosition().x, 270.0f, 1e-3f);
             };
         },
         [](T& t) {
             GameObject* holder = CreateGameObject("holder");
             EXPECT_TRUE(t.canvas->GetTransform()->SetParent(holder->GetTransform(), true));
         }},
        {"Deactivated",
         [](T& t) -> Check {
             t.box->SetActive(false);
             return [&t] { EXPECT_TRUE(t.ui.DrawList().Empty()); };
         }},
        {"Reactivated",
         [](T& t) -> Check {
             t.box->SetActive(true);
             return [&t] { EXPECT_EQ(t.ui.DrawList().Size(), 1u); };
         },
         [](T& t) { t.box->SetActive(false); }},
        {"GraphicDisabled",
         [](T& t) -> Check {
             // Only the component is switched off and the object stays active, yet this too has to
             // count as a change.
             t.label->SetEnabled(false);
             return [&t] { EXPECT_TRUE(t.ui.DrawList().Empty()); };
         }},
        {"ChildAdded",
         [](T& t) -> Check {
             GameObject* dot = t.MakeBox("dot", t.box, {20, 20});
             t.AddImage(dot);
             // The pointer dot is captured by value because the local variable is gone by the time
             // the check runs.
             return [&t, dot] {
                 ASSERT_EQ(t.ui.DrawList().Size(), 2u);
                 t.ExpectRect(t.Rect(dot)->GetScreenRect(), 265, 475, 10, 10);
             };
         }},
        {"ChildDestroyed",
         [](T& t) -> Check {
             // From here on t.box and t.label point to destroyed objects, so the check reads
             // nothing but the draw list.
             DestroyImmediate(t.box);
             return [&t] { EXPECT_TRUE(t.ui.DrawList().Empty()); };
         }},
        {"Reparented",
         [](T& t) -> Check {
             // -300 units put the holder's centre at 270 - 150 = 120. Passing false keeps the
             // box's local values, so it centres there and starts at 120 - 150 = -30. Creating the
             // holder and moving the box still add up to one pass.
             GameObject* holder = t.MakeBox("holder", t.canvas, {200, 200}, {-300, 0});
             EXPECT_TRUE(t.box->GetTransform()->SetParent(holder->GetTransform(), false));
             // Centred in the holder, whose centre is at screen x 120.
             return [&t] { t.ExpectRect(t.ScreenRect(), -30, 430, 300, 100); };
         }},
        {"SiblingOrder",
         [](T& t) -> Check {
             // The preparation adds this image after the box, so it is the last child of the
             // canvas. It is looked up again because a preparation cannot hand anything over.
             Image* back = t.canvas->GetTransform()->Children().back()->GetGameObject()->GetComponent<Image>();
             back->GetTransform()->SetAsFirstSibling();
             return [&t, back] {
                 ASSERT_EQ(t.ui.DrawList().Size(), 2u);
                 EXPECT_EQ(t.ui.DrawList().Items()[0].source, back);
             };
         },
         [](T& t) {
             t.AddImage(t.MakeBox("back", t.canvas, {20, 20}));
         }},
        {"CanvasReferenceResolution",
         [](T& t) -> Check {
             // The reference now equals the screen, so the scale doubles from 0.5 to 1 and the box
             // is 600 x 200 pixels about the same centre: 270 - 300 = -30 and 480 - 100 = 380.
             t.canvas->GetComponent<Canvas>()->SetReferenceResolution({540, 960});  // scale 1
             return [&t] { t.ExpectRect(t.ScreenRect(), -30, 380, 600, 200); };
         }},
        {"ScreenSize",
         [](T& t) -> Check {
             // The scale becomes 1 here as well, but the centre moves to (540, 960), which puts
             // the corner at (240, 860).
             t.ui.SetScreenSize(1080, 1920);
             return [&t] { t.ExpectRect(t.ScreenRect(), 240, 860, 600, 200); };
         }},
    };
}

}  // namespace

// The rows are made before any fixture exists, which is why each lambda receives the running test
// as an argument and does not capture one.
INSTANTIATE_TEST_SUITE_P(Changes, LayoutChangeTest, ::testing::ValuesIn(LayoutChanges()),
                         [](const ::testing::TestParamInfo<LayoutChange>& p) { return std::string(p.param.name); });
