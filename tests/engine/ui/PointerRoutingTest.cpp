/*
 * Checks which control a pointer reaches and when a press turns into a click. Each test builds a
 * few overlapping elements, sends touches at pixel positions and reads the counters handed to
 * MakeButton. The graphic on top is picked by canvas sorting order and then by drawing order, and
 * its control holds the pointer until a lift, a cancel or its own loss. Several tests put more
 * than one event into a single InputFrame and depend on those events being handled one after the
 * other.
 */
#include "engine/core/Event.h"
#include "support/UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

using namespace engine;
using verdant::test::UiFixture;

// Screen 1080 x 1920 at scale 1: canvas units are pixels, centre (540, 960).
class PointerRoutingTest : public UiFixture {
protected:
    // Adding a centred box's anchored position to this gives the middle of that box on screen,
    // which is how the tests aim their taps.
    const Vector2 centre{540.0f, 960.0f};
};

// Seen from the centre, back covers x -200..200, front 0..200 and the child -175..-125. Each tap
// is aimed at one combination of these.
TEST_F(PointerRoutingTest, TheTopmostControlWinsAndBlocksTheOnesBelow) {
    GameObject* canvas = MakeCanvas();
    int back = 0;
    int front = 0;
    int child = 0;
    Button* backButton = MakeButton("back", canvas, {400, 400}, {0, 0}, &back);
    Button* frontButton = MakeButton("front", canvas, {200, 200}, {100, 0}, &front);
    MakeButton("child", backButton->GetGameObject(), {50, 50}, {-150, 0}, &child);

    Tap(centre + Vector2(100, 0));  // both back and front are here: front is later
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);

    Tap(centre + Vector2(-150, 0));  // the child of back sits over back
    EXPECT_EQ(child, 1);
    EXPECT_EQ(back, 0);

    // 150 up is above front, which ends at 100, and above the child, which ends at 25, while back
    // reaches to 200.
    Tap(centre + Vector2(-50, 150));  // only back
    EXPECT_EQ(back, 1);

    // Only the sibling order changes, not the positions, so the same tap as the first one now goes
    // to back.
    frontButton->GetTransform()->SetAsFirstSibling();  // now drawn first, under back
    Tap(centre + Vector2(100, 0));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 2);

    Tap(centre + Vector2(0, 500));  // over nothing
    // The sum is one click on front, two on back and one on the child, so the tap over nothing
    // added none.
    EXPECT_EQ(back + front + child, 4);
}

TEST_F(PointerRoutingTest, CanvasSortOrderDecidesAcrossCanvases) {
    // The canvas with the higher order is created first, so a later creation cannot be what puts
    // it on top. Changing the order afterwards must affect the very next tap.
    GameObject* high = MakeCanvas("high", 10);
    GameObject* low = MakeCanvas("low", 0);
    int onHigh = 0;
    int onLow = 0;
    MakeButton("a", high, {100, 100}, {0, 0}, &onHigh);
    MakeButton("b", low, {100, 100}, {0, 0}, &onLow);
    Tap(centre);
    EXPECT_EQ(onHigh, 1);
    EXPECT_EQ(onLow, 0);
    high->GetComponent<Canvas>()->SetSortingOrder(-10);
    Tap(centre);
    EXPECT_EQ(onLow, 1);
}

TEST_F(PointerRoutingTest, ADisabledButtonIgnoresPressesAndStillCoversWhatIsBelow) {
    GameObject* canvas = MakeCanvas();
    int below = 0;
    int top = 0;
    MakeButton("below", canvas, {300, 300}, {0, 0}, &below);
    Button* topButton = MakeButton("top", canvas, {100, 100}, {0, 0}, &top);
    // Not interactable does not mean not hit: the button still takes part in picking, so the press
    // ends there and the larger button below gets nothing.
    topButton->SetInteractable(false);

    Tap(centre);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(below, 0);
    // Press() follows the same rule as a pointer: it reports false and raises no click while the
    // button is not interactable.
    EXPECT_FALSE(topButton->Press());  // from code too
    EXPECT_EQ(top, 0);

    topButton->SetInteractable(true);
    Tap(centre);
    EXPECT_EQ(top, 1);

    topButton->SetEnabled(false);  // a disabled component owns nothing: its image is what is hit
    Tap(centre);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(PointerRoutingTest, RaycastTargetOffLetsPressesThrough) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("button", canvas, {300, 300}, {0, 0}, &clicks);
    Image* cover = AddImage(MakeBox("cover", canvas, {600, 600}), Color(0, 0, 0, 0.5f));
    auto* label = MakeBox("label", canvas, {600, 600})->AddComponent<Text>();
    label->SetText("Tap");
    // The label is the last sibling and so lies over everything. If it were still a target,
    // GraphicAt below would return it and not the cover.
    label->SetRaycastTarget(false);

    Tap(centre);  // the cover is a target with no control: it swallows the press
    EXPECT_EQ(clicks, 0);
    // The two queries answer different questions: GraphicAt tells what is hit, HandlerAt which
    // control would take the press. A graphic without a control gives a hit but no handler.
    EXPECT_EQ(ui.GraphicAt(centre), cover);
    EXPECT_EQ(ui.HandlerAt(centre), nullptr);

    cover->SetRaycastTarget(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, AClickNeedsTheLiftOverTheButtonThatTookThePress) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("button", canvas, {200, 200}, {0, 0}, &clicks);
    Image* image = button->GetComponent<Image>();

    // Pointer 3 is used to show that a hold is kept by pointer id and does not depend on the first
    // finger.
    InputFrame([&](InputState& in) { in.TouchDown(3, centre); });
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->GetTint(), button->GetPressedColor());
    EXPECT_EQ(ui.HolderOf(3), button);

    InputFrame([&](InputState& in) { in.TouchMove(3, centre + Vector2(500, 0)); });  // dragged off
    // IsHeld stays true from press to lift, while IsPressed also needs the pointer to be over the
    // button. The tint follows IsPressed, so it returns to normal as soon as the finger slides
    // off.
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(button->IsHeld());
    EXPECT_EQ(image->GetTint(), button->GetNormalColor());

    InputFrame([&](InputState& in) { in.TouchUp(3, centre + Vector2(500, 0)); });
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsHeld());

    // Off and back on again before the lift: a click.
    InputFrame([&](InputState& in) { in.TouchDown(3, centre); });
    InputFrame([&](InputState& in) { in.TouchMove(3, centre + Vector2(500, 0)); });
    // The move and the lift share a frame. The lift at (10, 10) is inside the button's 100 pixels
    // each way, so the click counts although the previous frame ended outside.
    InputFrame([&](InputState& in) {
        in.TouchMove(3, centre + Vector2(10, 10));
        in.TouchUp(3, centre + Vector2(10, 10));
    });
    EXPECT_EQ(clicks, 1);

    // A press that starts elsewhere and slides onto the button is not its.
    InputFrame([&](InputState& in) {
        in.TouchDown(3, centre + Vector2(500, 0));
        in.TouchMove(3, centre);
        in.TouchUp(3, centre);
    });
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, TheMouseStandsInForATouch) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("button", canvas, {200, 200}, {0, 0}, &clicks);
    InputFrame([&](InputState& in) { in.PressMouseButton(0, centre); });
    InputFrame([&](InputState& in) { in.ReleaseMouseButton(0, centre); });
    EXPECT_EQ(clicks, 1);
    InputFrame([&](InputState& in) {  // the secondary button is no touch
        in.PressMouseButton(1, centre);
        in.ReleaseMouseButton(1, centre);
    });
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, TwoFingersPressTwoButtonsButOneButtonTakesOneFinger) {
    GameObject* canvas = MakeCanvas();
    int left = 0;
    int right = 0;
    Button* leftButton = MakeButton("left", canvas, {200, 200}, {-300, 0}, &left);
    MakeButton("right", canvas, {200, 200}, {300, 0}, &right);
    // The touches are handled in this order: finger 0 takes the left button, so finger 2, which
    // lands 10 pixels beside it on the same button, finds it held and gets no holder.
    InputFrame([&](InputState& in) {
        in.TouchDown(0, centre + Vector2(-300, 0));
        in.TouchDown(1, centre + Vector2(300, 0));
        in.TouchDown(2, centre + Vector2(-290, 0));  // a second finger on the held button
    });
    EXPECT_EQ(ui.HolderOf(0), leftButton);
    EXPECT_EQ(ui.HolderOf(2), nullptr);
    // Finger 2 lifts over the left button but does not hold it, so left must stay 0 until finger 0
    // lifts.
    InputFrame([&](InputState& in) {
        in.TouchUp(2, centre + Vector2(-290, 0));
        in.TouchUp(1, centre + Vector2(300, 0));
    });
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    InputFrame([&](InputState& in) { in.TouchUp(0, centre + Vector2(-300, 0)); });
    EXPECT_EQ(left, 1);
}

TEST_F(PointerRoutingTest, AClickThatClosesAPanelLetsTheNextTapOfTheFrameThrough) {
    engine::SubscriptionList subscriptions;
    GameObject* canvas = MakeCanvas();
    int below = 0;
    MakeButton("below", canvas, {300, 300}, {0, 0}, &below);
    GameObject* panel = MakeBox("panel", canvas, {600, 600});
    AddImage(panel);
    Button* close = MakeButton("close", panel, {100, 100}, {0, 0}, nullptr);
    // The click handler switches the panel off while the frame's events are still being worked
    // through.
    subscriptions.Add(close->OnClick.Subscribe([panel] { panel->SetActive(false); }));

    // Both taps hit the same point in one frame. The second must be routed against the UI as the
    // first one left it: with a picture taken at the start of the frame, the closed panel would
    // still swallow it and below would stay 0.
    InputFrame([&](InputState& in) {
        in.TouchDown(0, centre);
        in.TouchUp(0, centre);
        in.TouchDown(1, centre);
        in.TouchUp(1, centre);
    });
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_EQ(below, 1);
}

TEST_F(PointerRoutingTest, LosingAHeldControlOrTheFocusCancelsWithoutAClick) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("button", canvas, {200, 200}, {0, 0}, &clicks);

    InputFrame([&](InputState& in) { in.TouchDown(0, centre); });
    // Releasing everything ends the hold as a cancel. The touch was over the button, so treating
    // it as a normal lift would have counted a click.
    InputFrame([&](InputState& in) { in.ReleaseAll(); });
    EXPECT_FALSE(button->IsHeld());
    EXPECT_EQ(clicks, 0);

    InputFrame([&](InputState& in) { in.TouchDown(0, centre); });
    // The hold ends at once, without an input frame. After reactivation the button is under the
    // finger again, but the lift belongs to a hold it no longer has.
    button->GetGameObject()->SetActive(false);
    EXPECT_FALSE(button->IsHeld());
    button->GetGameObject()->SetActive(true);
    InputFrame([&](InputState& in) { in.TouchUp(0, centre); });
    EXPECT_EQ(clicks, 0);

    InputFrame([&](InputState& in) { in.TouchDown(0, centre); });
    // The button is destroyed while it holds the pointer. The following lift must not reach the
    // dead object, and the pointer must end up with no holder.
    DestroyImmediate(button->GetGameObject());
    InputFrame([&](InputState& in) { in.TouchUp(0, centre); });
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.HolderOf(0), nullptr);
}

TEST_F(PointerRoutingTest, MasksClipPressesToo) {
    GameObject* canvas = MakeCanvas();
    GameObject* viewport = MakeBox("viewport", canvas, {200, 200});
    viewport->AddComponent<RectMask>();
    int clicks = 0;
    // The button reaches 400 pixels to each side and the mask only 100. The tap at 300 is inside
    // the button's own rect, so only the mask can reject it.
    MakeButton("wide", viewport, {800, 100}, {0, 0}, &clicks);
    Tap(centre + Vector2(300, 0));  // on the button, outside the mask
    EXPECT_EQ(clicks, 0);
    Tap(centre + Vector2(90, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, RectEdgesAreHalfOpenSoNeighboursNeverShareAPoint) {
    GameObject* canvas = MakeCanvas();
    int left = 0;
    int right = 0;
    MakeButton("left", canvas, {100, 100}, {-50, 0}, &left);
    MakeButton("right", canvas, {100, 100}, {50, 0}, &right);
    // The left button covers x 440..540 and the right one 540..640. A rect includes its lower edge
    // and leaves out its upper one, so 540 is in the right one alone and 539.99 in the left one.
    Tap(centre);  // the shared edge x = 540 belongs to the right one
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    Tap(centre + Vector2(-0.01f, 0));
    EXPECT_EQ(left, 1);
}
