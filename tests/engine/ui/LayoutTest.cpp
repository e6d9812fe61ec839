#include "support/UiFixture.h"

using namespace engine;
using verdant::test::UiFixture;

TEST(CanvasScale, MatchesWidthHeightOrABlendInLogSpace) {
    const Vector2 ref(1080.0f, 1920.0f);
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},
        {{1080, 2340}, 0.0f, 1.0f},                          // taller phone, width kept
        {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},             // height kept
        {{1080, 2340}, 0.5f, std::sqrt(2340.0f / 1920.0f)},  // geometric middle
        {{2160, 1920}, 0.0f, 2.0f},
        {{1080, 2340}, 7.0f, 2340.0f / 1920.0f},  // match is clamped to 0..1
        {{0, 960}, 0.0f, 1.0f},                   // no screen: neutral
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(Canvas::ComputeScaleFactor(c.screen, ref, c.match), c.scale, 1e-5f);
    }
    // A reference of no size on an axis counts as the screen's.
    EXPECT_NEAR(Canvas::ComputeScaleFactor({800, 600}, {0, 0}, 0.0f), 1.0f, 1e-6f);
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsAndPivotPlaceElementsAtTwoScreenSizes) {
    GameObject* canvas = MakeCanvas();
    // Top-right corner icon, 20 in from the right, 30 down from the top.
    GameObject* icon = MakeElement("icon", canvas, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30});
    // A bar stretched along the bottom with 20 margins, 50 up.
    GameObject* bar = MakeElement("bar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {-40, 120}, {0, 50});
    // A centred box pushed right and down.
    GameObject* box = MakeBox("box", canvas, {300, 300}, {100, -200});
    // A child of the icon, pinned to its bottom-left corner.
    GameObject* badge = MakeElement("badge", icon, {0, 0}, {0, 0}, {0, 0}, {40, 40}, {5, 5});

    ui.SetScreenSize(540, 960);  // half the reference: scale 0.5
    ui.Refresh();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->ScaleFactor(), 0.5f, 1e-6f);
    ExpectRect(Rect(icon)->GetScreenRect(), 430, 895, 100, 50);
    ExpectRect(Rect(bar)->GetScreenRect(), 10, 25, 520, 60);
    ExpectRect(Rect(box)->GetScreenRect(), 245, 305, 150, 150);
    ExpectRect(Rect(badge)->GetScreenRect(), 432.5f, 897.5f, 20, 20);

    ui.SetScreenSize(1080, 2340);  // a taller phone: width matched, scale 1
    ui.Refresh();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->Size().y, 2340.0f, 1e-3f);
    ExpectRect(Rect(icon)->GetScreenRect(), 860, 2210, 200, 100);
    ExpectRect(Rect(bar)->GetScreenRect(), 20, 50, 1040, 120);
    ExpectRect(Rect(box)->GetScreenRect(), 490, 820, 300, 300);
    ExpectRect(Rect(badge)->GetScreenRect(), 865, 2215, 40, 40);
    // Resizing re-applied the anchoring; the anchored positions are untouched.
    EXPECT_EQ(Rect(icon)->GetAnchoredPosition(), Vector2(-20, -30));
    EXPECT_EQ(Rect(bar)->GetAnchoredPosition(), Vector2(0, 50));
}

TEST_F(LayoutTest, WorldPositionIsThePivotsScreenPositionInPixels) {
    GameObject* canvas = MakeCanvas();
    GameObject* icon = MakeElement("icon", canvas, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30});
    ui.SetScreenSize(540, 960);
    ui.Refresh();
    const Vector3 world = icon->GetTransform()->GetPosition();
    EXPECT_NEAR(world.x, 530.0f, 1e-3f);
    EXPECT_NEAR(world.y, 945.0f, 1e-3f);
    // The canvas's own pose: centre of the screen, scaled by the factor.
    EXPECT_NEAR(canvas->GetTransform()->GetPosition().x, 270.0f, 1e-4f);
    EXPECT_NEAR(canvas->GetTransform()->GetLossyScale().x, 0.5f, 1e-6f);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheElementAndItsAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* box = MakeBox("box", canvas, {100, 100}, {0, 0});
    ui.SetScreenSize(540, 960);
    ui.Refresh();
    ExpectRect(Rect(box)->GetScreenRect(), 245, 455, 50, 50);

    // What a local-position tween does each step.
    Transform* t = box->GetTransform();
    t->SetLocalPosition(t->GetLocalPosition() + Vector3(40, -20, 0));
    EXPECT_EQ(Rect(box)->GetAnchoredPosition(), Vector2(40, -20));  // readable before the next pass
    ui.Refresh();
    ExpectRect(Rect(box)->GetScreenRect(), 265, 445, 50, 50);

    // A world-space move (a position tween): world units are pixels.
    t->SetPosition({100, 100, 0});
    ui.Refresh();
    ExpectRect(Rect(box)->GetScreenRect(), 75, 75, 50, 50);
    EXPECT_NEAR(Rect(box)->GetAnchoredPosition().x, -340.0f, 1e-3f);  // (100 - 270) / 0.5

    // The other way round: the anchored position writes the Transform at once.
    Rect(box)->SetAnchoredPosition({10, 10});
    EXPECT_NEAR(t->GetLocalPosition().x, 10.0f, 1e-4f);
    ui.Refresh();
    ExpectRect(Rect(box)->GetScreenRect(), 250, 460, 50, 50);
}

TEST_F(LayoutTest, LocalPositionIsMeasuredFromTheParentsPivot) {
    GameObject* canvas = MakeCanvas();
    // Anchored at the bottom-left corner of the canvas: the Transform's
    // local position is that corner's offset from the canvas centre.
    GameObject* corner = MakeElement("corner", canvas, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {5, 5});
    ui.Refresh();
    EXPECT_EQ(Vector2(corner->GetTransform()->GetLocalPosition()), Vector2(-540 + 5, -960 + 5));
    // So a tween to local (0, 0, 0) glides the element onto its parent's pivot.
    corner->GetTransform()->SetLocalPosition({0, 0, 0});
    ui.Refresh();
    ExpectRect(Rect(corner)->GetScreenRect(), 540, 960, 10, 10);
}

TEST_F(LayoutTest, ReparentingKeepsTheScreenPlaceOrTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* left = MakeElement("left", canvas, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {200, 200}, {50, 0});
    GameObject* right = MakeElement("right", canvas, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {200, 200}, {-50, 0});
    GameObject* item = MakeBox("item", left, {20, 20}, {30, 0});
    ui.Refresh();
    const UiRect before = Rect(item)->GetScreenRect();

    ASSERT_TRUE(item->GetTransform()->SetParent(right->GetTransform(), true));
    ui.Refresh();
    ExpectRect(Rect(item)->GetScreenRect(), before.x, before.y, before.width, before.height);

    // Keeping local values keeps the anchored position under the new parent.
    ASSERT_TRUE(item->GetTransform()->SetParent(left->GetTransform(), false));
    Rect(item)->SetAnchoredPosition({30, 0});
    ASSERT_TRUE(item->GetTransform()->SetParent(right->GetTransform(), false));
    ui.Refresh();
    EXPECT_EQ(Rect(item)->GetAnchoredPosition(), Vector2(30, 0));
    const UiRect host = Rect(right)->GetScreenRect();
    ExpectRect(Rect(item)->GetScreenRect(), host.Center().x + 30 - 10, host.Center().y - 10, 20, 20);
}

TEST_F(LayoutTest, ScaleAndRotationApplyAboutThePivotToTheWholeSubtree) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeElement("panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {400, 200}, {0, 0});
    GameObject* child = MakeElement("child", panel, {1, 1}, {1, 1}, {1, 1}, {100, 50});
    AddImage(panel);
    AddImage(child);
    ui.Refresh();
    ExpectRect(Rect(child)->GetScreenRect(), 640, 1110, 100, 50);
    EXPECT_EQ(ui.DrawList().Size(), 2u);

    panel->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
    ui.Refresh();
    // Pivot at the panel's bottom centre (540, 960).
    ExpectRect(Rect(panel)->GetScreenRect(), 440, 960, 200, 100);
    ExpectRect(Rect(child)->GetScreenRect(), 590, 1035, 50, 25);

    panel->GetTransform()->SetLocalScale({1, 1, 1});
    panel->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    ui.Refresh();
    // A quarter turn counter-clockwise about (540, 960).
    ExpectRect(Rect(panel)->GetScreenRect(), 340, 760, 200, 400);
    Vector2 local;
    ASSERT_TRUE(Rect(panel)->ScreenToLocal({440, 960}, local));
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 100.0f, 1e-3f);

    panel->GetTransform()->SetLocalEulerAngles({0, 0, 0});
    panel->GetTransform()->SetLocalScale({0, 0, 0});  // popped out
    ui.Refresh();
    EXPECT_TRUE(ui.DrawList().Empty());
    EXPECT_FALSE(Rect(child)->ScreenToLocal({540, 960}, local));
}

TEST_F(LayoutTest, ObjectsWithoutARectTransformTakeTheirParentsShape) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox("panel", canvas, {400, 200}, {0, 0});
    GameObject* group = CreateGameObject("group", panel->GetTransform());
    group->GetTransform()->SetLocalPosition({100, 0, 0});
    GameObject* inner = MakeElement("inner", group, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    ui.Refresh();
    ExpectRect(Rect(inner)->GetScreenRect(), 440, 860, 400, 200);
}

TEST_F(LayoutTest, AnInstantiatedCopyAppearsWhereItWasPutUnderItsNewParent) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeElement("panel", canvas, {0, 1}, {0, 1}, {0, 1}, {500, 300}, {40, -40});
    GameObject* icon = MakeElement("icon", panel, {1, 0}, {1, 0}, {1, 0}, {80, 80}, {-10, 10});
    AddImage(icon);
    GameObject* other = MakeElement("other", canvas, {1, 0}, {1, 0}, {1, 0}, {100, 100}, {0, 0});
    ui.Refresh();
    const UiRect iconRect = Rect(icon)->GetScreenRect();

    GameObject* copy =
        Instantiate(*icon, icon->GetTransform()->GetPosition(), IdentityRotation(), other->GetTransform());
    ui.Refresh();
    ExpectRect(Rect(copy)->GetScreenRect(), iconRect.x, iconRect.y, iconRect.width, iconRect.height);
    // And a drop of (a, b) in world units is (a, b) pixels on screen.
    copy->GetTransform()->SetPosition(copy->GetTransform()->GetPosition() + Vector3(-150, -350, 0));
    ui.Refresh();
    ExpectRect(Rect(copy)->GetScreenRect(), iconRect.x - 150, iconRect.y - 350, 80, 80);
    EXPECT_EQ(Rect(icon)->GetScreenRect(), iconRect);
}
