/*
 * Checks the list of draw items that the UI builds from its canvases. A test places elements,
 * calls Refresh and reads the items by index; index order is draw order, from back to front. Later
 * changes to an element reach the list at the next rebuild. Elements are placed in canvas units
 * around their parent's centre, while items are in screen pixels with y growing upwards, so most
 * expected numbers are a scaled offset from the middle of the screen.
 */
#include "support/UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using namespace engine;
using verdant::test::UiFixture;

namespace {

// A stand-in for a renderer object (texture or material).
class UiFakeResource : public Asset {
    // Needs no content: the tests compare addresses, to see that an item carries the pointer it
    // was given.
    VERDANT_OBJECT(UiFakeResource, Asset)
};
VERDANT_DEFINE(UiFakeResource) {}

}  // namespace

class DrawListTest : public UiFixture {
protected:
    // Refers into the current list, so fetch the item again after a Refresh. The index is not
    // checked here, hence the size assertions before reading.
    const UiDrawItem& Item(size_t i) { return ui.DrawList().Items()[i]; }
};

TEST_F(DrawListTest, ImagesBecomeQuadsWithShapeColourSpriteAndMaterial) {
    ui.SetScreenSize(540, 960);
    GameObject* canvas = MakeCanvas();
    Image* plain = AddImage(MakeBox("plain", canvas, {200, 100}, {0, 0}), Color(1, 0, 0, 1));
    Image* round = AddImage(MakeBox("round", canvas, {200, 100}, {0, 300}), Color(1));
    round->SetShape(UiShape::RoundedRectangle);
    round->SetCornerRadius(30);
    Image* pill = AddImage(MakeBox("pill", canvas, {200, 100}, {0, 600}));
    pill->SetShape(UiShape::RoundedRectangle);
    pill->SetCornerRadius(1000);  // more than the shape allows
    Image* dot = AddImage(MakeBox("dot", canvas, {80, 80}, {0, -300}), Color(0, 1, 0, 0.5f));
    dot->SetShape(UiShape::Circle);
    AddImage(MakeBox("invisible", canvas, {80, 80}), Color(1, 1, 1, 0));  // draws nothing

    // Sprite, texture and material are handed over by address, so these locals have to live
    // through the Refresh and the checks on the item.
    UiFakeResource texture;
    UiFakeResource material;
    Sprite sprite;
    sprite.texture = &texture;
    sprite.uv = {0.25f, 0.5f, 0.75f, 1.0f};
    sprite.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    Image* pictured = AddImage(MakeBox("pictured", canvas, {100, 100}, {300, 0}), Color(1, 0, 0, 1));
    pictured->SetSprite(&sprite);
    pictured->SetMaterial(&material);
    pictured->SetTint(Color(1, 1, 1, 0.5f));

    ui.Refresh();
    // Six images, five items: the one with alpha 0 is left out, so the pictured image moves up to
    // index 4.
    ASSERT_EQ(ui.DrawList().Size(), 5u);
    const UiDrawItem& a = Item(0);
    EXPECT_EQ(a.kind, UiDrawKind::Quad);
    EXPECT_EQ(a.shape, UiShape::Rectangle);
    EXPECT_EQ(a.source, plain);
    // At scale 0.5 the 200 x 100 box is 100 x 50 px. Centred on (270, 480), its lower left corner
    // is (220, 455).
    ExpectRect(a.rect, 220, 455, 100, 50);
    EXPECT_EQ(a.color, Color(1, 0, 0, 1));
    EXPECT_EQ(a.texture, nullptr);
    EXPECT_EQ(a.material, nullptr);
    EXPECT_FALSE(a.clipped);

    EXPECT_EQ(Item(1).shape, UiShape::RoundedRectangle);
    EXPECT_NEAR(Item(1).cornerRadius, 15.0f, 1e-4f);  // canvas units scaled to pixels
    // The pill is 100 x 50 px, so 1000 units, or 500 px, are cut down to 25.
    EXPECT_NEAR(Item(2).cornerRadius, 25.0f, 1e-4f);  // half the shorter side
    EXPECT_EQ(Item(3).shape, UiShape::Circle);
    EXPECT_EQ(Item(3).color, Color(0, 1, 0, 0.5f));

    const UiDrawItem& p = Item(4);
    EXPECT_EQ(p.source, pictured);
    EXPECT_EQ(p.texture, &texture);
    EXPECT_EQ(p.material, &material);
    EXPECT_EQ(p.uv, Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    // Red is 1 x 1 x 0.5 = 0.5 and alpha 1 x 0.5 x 1 = 0.5; green and blue are zero in the image's
    // colour already.
    EXPECT_EQ(p.color, Color(0.5f, 0, 0, 0.5f));  // colour x tint x sprite colour
}

TEST_F(DrawListTest, FilledImagesCutTheirRectAndTextureRegion) {
    GameObject* canvas = MakeCanvas();
    Image* bar = AddImage(MakeBox("bar", canvas, {400, 40}, {0, 0}));
    bar->SetFillMethod(ImageFill::Horizontal);
    bar->SetFillAmount(0.25f);
    ui.Refresh();
    ASSERT_EQ(ui.DrawList().Size(), 1u);
    // The full bar spans x 340 to 740, and a quarter of 400 leaves 100 px at the left. The texture
    // region shrinks by the same share, so a picture is cut off rather than squeezed.
    ExpectRect(Item(0).rect, 340, 940, 100, 40);
    EXPECT_NEAR(Item(0).uv.z, 0.25f, 1e-6f);

    bar->SetFillFromEnd(true);
    ui.Refresh();
    // Filling from the end keeps the right edge at 740, so the quad starts at 640 and its texture
    // region at 0.75.
    ExpectRect(Item(0).rect, 640, 940, 100, 40);
    EXPECT_NEAR(Item(0).uv.x, 0.75f, 1e-6f);

    bar->SetFillMethod(ImageFill::Vertical);
    bar->SetFillFromEnd(false);
    bar->SetFillAmount(0.5f);
    ui.Refresh();
    // A vertical fill grows from the bottom: of y 940 to 980 the lower 20 px remain, at full
    // width.
    ExpectRect(Item(0).rect, 340, 940, 400, 20);

    bar->SetFillAmount(-3);  // clamped: nothing to draw
    EXPECT_EQ(bar->GetFillAmount(), 0.0f);
    ui.Refresh();
    EXPECT_TRUE(ui.DrawList().Empty());
}

TEST_F(DrawListTest, TextIsSetInItsRectByAlignment) {
    ui.SetScreenSize(540, 960);  // scale 0.5
    GameObject* canvas = MakeCanvas();
    auto* label = MakeBox("label", canvas, {600, 200}, {0, 0})->AddComponent<Text>();
    label->SetText("1250");
    label->SetFontSize(100);  // 50 px on this screen
    label->SetColor(Color(1, 1, 0, 1));

    // Worked through for the centred case: the pen starts at 120 + (300 - 120) / 2 = 210. The text
    // is 58.5 px high, so its top is at 480 + 29.25 = 509.25 and the baseline lies one ascent
    // lower, at 462.75.
    struct Case {
        TextAlignment alignment;
        float penX;
        float baseline;
    } cases[] = {
        // Rect: x 120..420, y 430..530 px. Text: 4 x 0.6 x 50 = 120 px wide,
        // ascent 46.5, descent 12.
        {TextAlignment::MiddleCenter, 210.0f, 480.0f + (46.5f + 12.0f) / 2 - 46.5f},
        {TextAlignment::UpperLeft, 120.0f, 530.0f - 46.5f},
        {TextAlignment::LowerRight, 300.0f, 430.0f + 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label->SetAlignment(c.alignment);
        ui.Refresh();
        ASSERT_EQ(ui.DrawList().Size(), 1u);
        const UiDrawItem& t = Item(0);
        EXPECT_EQ(t.kind, UiDrawKind::Text);
        EXPECT_EQ(t.text, "1250");
        EXPECT_NEAR(t.fontSize, 50.0f, 1e-4f);
        EXPECT_NEAR(t.textOrigin.x, c.penX, 1e-3f);
        EXPECT_NEAR(t.textOrigin.y, c.baseline, 1e-3f);
        // The item's rect hugs the text, not the label's box: it starts one descent below the
        // baseline and is ascent plus descent high.
        ExpectRect(t.rect, c.penX, c.baseline - 12.0f, 120.0f, 58.5f);
        EXPECT_EQ(t.color, Color(1, 1, 0, 1));
    }
}

TEST_F(DrawListTest, TextLinesSplitAtLineBreaksAndEmptyLinesDrawNothing) {
    GameObject* canvas = MakeCanvas();
    auto* label = MakeBox("label", canvas, {600, 600}, {0, 0})->AddComponent<Text>();
    label->SetFontSize(100);
    label->SetAlignment(TextAlignment::UpperLeft);
    label->SetText("Level\n\nunlocked");
    ui.Refresh();
    // Three lines give two items. The empty one draws nothing but still takes up its height, which
    // is why the baselines below are two line heights apart.
    ASSERT_EQ(ui.DrawList().Size(), 2u);
    EXPECT_EQ(Item(0).text, "Level");
    EXPECT_EQ(Item(1).text, "unlocked");
    // Two line heights (93 + 24 each) between the baselines.
    EXPECT_NEAR(Item(0).textOrigin.y - Item(1).textOrigin.y, 2 * 117.0f, 1e-3f);

    label->SetText("");
    ui.Refresh();
    EXPECT_TRUE(ui.DrawList().Empty());
}

TEST_F(DrawListTest, ItemsFollowDrawOrderSiblingOrderAndCanvasSortOrder) {
    // The canvas that draws last is created first, so creation order alone could not produce the
    // expected result.
    GameObject* top = MakeCanvas("top", 5);
    GameObject* bottom = MakeCanvas("bottom", 0);
    Image* onTop = AddImage(MakeBox("onTop", top, {10, 10}));
    GameObject* parent = MakeBox("parent", bottom, {100, 100});
    Image* parentImage = AddImage(parent);
    Image* first = AddImage(MakeBox("first", parent, {10, 10}));
    Image* second = AddImage(MakeBox("second", parent, {10, 10}));

    ui.Refresh();
    ASSERT_EQ(ui.DrawList().Size(), 4u);
    EXPECT_EQ(Item(0).source, parentImage);
    EXPECT_EQ(Item(1).source, first);
    EXPECT_EQ(Item(2).source, second);
    EXPECT_EQ(Item(3).source, onTop);

    second->GetTransform()->SetAsFirstSibling();
    // With -1 against 0 this canvas now draws before the other. Expected order: onTop,
    // parentImage, second, first, with the parent still ahead of its children.
    top->GetComponent<Canvas>()->SetSortingOrder(-1);
    ui.Refresh();
    EXPECT_EQ(Item(0).source, onTop);
    EXPECT_EQ(Item(2).source, second);
    EXPECT_EQ(Item(3).source, first);

    // Inactive objects and disabled graphics draw nothing.
    first->GetGameObject()->SetActive(false);
    second->SetEnabled(false);
    ui.Refresh();
    EXPECT_EQ(ui.DrawList().Size(), 2u);
    top->SetActive(false);
    ui.Refresh();
    ASSERT_EQ(ui.DrawList().Size(), 1u);
    EXPECT_EQ(Item(0).source, parentImage);
}

TEST_F(DrawListTest, RectMasksClipTheirSubtreeAndNestedMasksIntersect) {
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeBox("outer", canvas, {400, 400}, {0, 0});
    outer->AddComponent<RectMask>();
    GameObject* inner = MakeBox("inner", outer, {400, 400}, {200, 200});
    inner->AddComponent<RectMask>();
    AddImage(MakeBox("a", outer, {50, 50}));
    AddImage(MakeBox("b", inner, {50, 50}));
    AddImage(MakeBox("free", canvas, {50, 50}));
    ui.Refresh();
    ASSERT_EQ(ui.DrawList().Size(), 3u);
    // Draw order: b (inner is outer's first child), then a, then free.
    EXPECT_TRUE(Item(0).clipped);
    // Outer covers x 340 to 740 and y 760 to 1160; inner is shifted by 200 both ways and covers
    // 540 to 940 and 960 to 1360. They share 540 to 740 and 960 to 1160, a 200 x 200 square.
    ExpectRect(Item(0).clip, 540, 960, 200, 200);
    EXPECT_TRUE(Item(1).clipped);
    ExpectRect(Item(1).clip, 340, 760, 400, 400);
    EXPECT_FALSE(Item(2).clipped);

    // A mask moved off its parent mask hides what it holds.
    inner->GetTransform()->SetLocalPosition({1000, 0, 0});
    ui.Refresh();
    EXPECT_EQ(ui.DrawList().Size(), 2u);
}

TEST_F(DrawListTest, TheListKeepsItsStorageFromFrameToFrame) {
    GameObject* canvas = MakeCanvas();
    for (int i = 0; i < 200; ++i) AddImage(MakeBox("e", canvas, {10, 10}, {static_cast<float>(i), 0}));
    ui.Refresh();
    // Taken after the first Refresh, which may grow the storage. From then on the same 200 items
    // have to fit without a new allocation, so the address must not change.
    const UiDrawItem* storage = ui.DrawList().Items().data();
    const size_t capacity = ui.DrawList().Capacity();
    for (int frame = 0; frame < 5; ++frame) engine.Frame(0.016f);  // LateFrame rebuilds it
    EXPECT_EQ(ui.DrawList().Size(), 200u);
    EXPECT_EQ(ui.DrawList().Items().data(), storage);
    EXPECT_EQ(ui.DrawList().Capacity(), capacity);
}
