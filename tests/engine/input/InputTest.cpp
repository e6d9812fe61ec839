/*
 * Feeds raw input calls to an InputState and checks what a game would read from it. Held state
 * lasts until a release, while edges, touch phases and the pointer event log belong to one frame
 * and move on at BeginFrame. A test that counts events or looks for an edge therefore depends on
 * where it begins a frame. Mouse and fingers share the touch list and the primary button, so
 * several tests mix the two.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"

using namespace engine;

TEST(Input, KeysAreHeldBetweenTheirEdgesAndEdgesLastOneFrame) {
    InputState input;
    input.PressKey(Key::W);
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    input.PressKey(Key::W);  // a repeat changes nothing
    // A new frame drops the down edge but keeps the key held, so GetKey and GetKeyDown differ from
    // here on.
    input.BeginFrame();
    EXPECT_TRUE(input.GetKey(Key::W));
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    input.ReleaseKey(Key::W);
    EXPECT_FALSE(input.GetKey(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(Key::W));
    // Out-of-range keys read as up and are ignored when fed.
    input.PressKey(Key::Count);
    EXPECT_FALSE(input.GetKey(Key::Count));
    EXPECT_FALSE(input.GetKey(Key::None));
}

TEST(Input, TheStaticFacadeReadsTheNewestLiveState) {
    InputState outer;
    outer.PressKey(Key::Space);
    EXPECT_TRUE(Input::GetKey(Key::Space));
    {
        // Constructing a second state makes it the one the static calls read. It starts empty, so
        // Space reads as up although the outer state still holds it.
        InputState inner;
        EXPECT_FALSE(Input::GetKey(Key::Space));
        inner.PressMouseButton(1, {3, 4});
        EXPECT_TRUE(Input::GetMouseButton(1));
        EXPECT_EQ(Input::MousePosition(), Vector2(3, 4));
    }
    // The inner state's destruction hands the static calls back to the outer one, whose own keys
    // and buttons were untouched.
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST(Input, TouchesGoThroughTheirPhasesAndLeaveTheFrameAfterTheirLift) {
    InputState input;
    input.TouchDown(7, {10, 10});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);

    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.TouchMove(7, {15, 10});
    input.TouchMove(7, {20, 12});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Both moves count: from (10, 10) at the start of the frame to (20, 12) is (10, 2), where the
    // last move alone would give (5, 2).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(10, 2));  // since the frame began

    // The lift comes in a fresh frame. The touch then stays in the list as Ended until the next
    // BeginFrame, so code that polls once a frame can still see it.
    input.BeginFrame();
    input.TouchUp(7, {20, 12});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.TouchCount(), 1);  // seen lifting this frame
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);

    // Unknown fingers are ignored; so is a lift twice.
    input.TouchMove(99, {1, 1});
    input.TouchUp(99, {1, 1});
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.PointerEvents().empty());
}

TEST(Input, ATapInsideOneFrameIsLoggedInOrder) {
    InputState input;
    input.TouchDown(1, {5, 5});
    input.TouchMove(1, {6, 5});
    input.TouchMove(1, {7, 5});  // merged with the move before
    input.TouchDown(2, {50, 50});
    input.TouchUp(1, {7, 5});
    const auto events = input.PointerEvents();
    // Five calls give four events, because the two moves of finger 1 become one at the later
    // position (7, 5). The second finger's press stays between that move and the first finger's
    // lift.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[1].position, Vector2(7, 5));
    EXPECT_EQ(events[2].pointerId, 2);
    EXPECT_EQ(events[3].kind, PointerEvent::Kind::Up);
    // Index order is going-down order.
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
    // Finger 1 has left the list, so finger 2 slides from index 1 to 0. An index is good for one
    // frame only; the finger id is what identifies a touch over time.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
}

TEST(Input, AFullEventLogCountsWhatItDrops) {
    InputState input;
    // Each round logs a down and an up, so 200 rounds make 400 events. The log keeps 256 and
    // counts the other 144 as dropped; the count starts again with the next frame.
    for (int i = 0; i < 200; ++i) {
        input.TouchDown(0, {0, 0});
        input.TouchUp(0, {0, 0});
    }
    EXPECT_EQ(input.PointerEvents().size(), 256u);
    EXPECT_EQ(input.DroppedPointerEvents(), 144);
    input.BeginFrame();
    EXPECT_EQ(input.DroppedPointerEvents(), 0);
}

TEST(Input, FingersBeyondTheLimitAreIgnored) {
    InputState input;
    // The last three fingers find no room and are ignored rather than pushing out earlier ones.
    for (int i = 0; i < kMaxTouches + 3; ++i) input.TouchDown(100 + i, {0, 0});
    EXPECT_EQ(input.TouchCount(), kMaxTouches);
    // The mouse keeps its own slot.
    input.PressMouseButton(0, {1, 1});
    EXPECT_EQ(input.TouchCount(), kMaxTouches + 1);
}

TEST(Input, TheMousesPrimaryButtonStandsInForATouch) {
    InputState input;
    input.PressMouseButton(0, {30, 40});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(input.GetTouch(0).isMouse);
    EXPECT_EQ(input.GetTouch(0).fingerId, kMousePointerId);
    input.MoveMouse({35, 40});
    input.ReleaseMouseButton(0, {35, 40});
    // Down, move and up. Releasing at the position the mouse already has adds no second move.
    ASSERT_EQ(input.PointerEvents().size(), 3u);
    EXPECT_EQ(input.PointerEvents()[1].position, Vector2(35, 40));

    // This clears the lifted mouse touch, which would otherwise still be counted below.
    input.BeginFrame();
    input.MoveMouse({0, 0});  // hovering is no touch
    input.PressMouseButton(1, {0, 0});
    EXPECT_EQ(input.TouchCount(), 0);

    input.SetMouseStandsInForTouch(false);
    input.PressMouseButton(0, {0, 0});
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(input.GetMouseButton(0));
}

// The primary button is held while at least one finger is down. Its down edge comes with the first
// finger and its up edge with the last lift, so fingers that overlap act as one long press.
TEST(Input, AFingerIsThePrimaryPointerButton) {
    InputState input;
    input.TouchDown(0, {1, 1});
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), Vector2(1, 1));
    input.BeginFrame();
    input.TouchDown(1, {2, 2});
    EXPECT_FALSE(input.GetMouseButtonDown(0));  // already held
    // Finger 1 is still down, so lifting finger 0 neither releases the button nor gives an up
    // edge.
    input.TouchUp(0, {1, 1});
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    input.TouchUp(1, {2, 2});
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(1));
}

TEST(Input, ReleaseAllLetsGoOfEverythingAndCancelsTouches) {
    InputState input;
    input.PressKey(Key::A);
    input.PressMouseButton(0, {1, 1});
    input.TouchDown(3, {2, 2});
    input.PressGamepadButton(GamepadButton::South);
    input.SetGamepadAxis(GamepadAxis::LeftX, 0.8f);
    // The new frame empties the log of the two presses, so the two events counted below are the
    // cancels of the mouse's touch and of finger 3.
    input.BeginFrame();
    input.ReleaseAll();
    EXPECT_FALSE(input.GetKey(Key::A));
    // Letting go this way still gives an ordinary up edge, so code that waits for a key's release
    // is not left hanging.
    EXPECT_TRUE(input.GetKeyUp(Key::A));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetGamepadButton(GamepadButton::South));
    EXPECT_EQ(input.GamepadLeftStick(), Vector2(0, 0));
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].kind, PointerEvent::Kind::Cancel);
    EXPECT_EQ(input.PointerEvents()[1].kind, PointerEvent::Kind::Cancel);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(Input, GamepadAxesAreClampedAndADisconnectedPadReadsNeutral) {
    InputState input;
    EXPECT_FALSE(input.GamepadConnected());
    // Setting an axis is enough to mark the pad as connected. Sticks are clamped to at most 1, so
    // 1.7 reads as 1, while a trigger has no negative half and -1 reads as 0.
    input.SetGamepadAxis(GamepadAxis::LeftX, 1.7f);
    input.SetGamepadAxis(GamepadAxis::LeftY, -0.25f);
    input.SetGamepadAxis(GamepadAxis::LeftTrigger, -1.0f);
    EXPECT_TRUE(input.GamepadConnected());
    EXPECT_EQ(input.GamepadLeftStick(), Vector2(1.0f, -0.25f));
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::LeftTrigger), 0.0f);
    input.PressGamepadButton(GamepadButton::Start);
    EXPECT_TRUE(input.GetGamepadButtonDown(GamepadButton::Start));
    input.SetGamepadConnected(false);
    EXPECT_EQ(input.GamepadLeftStick(), Vector2(0, 0));
    EXPECT_FALSE(input.GetGamepadButton(GamepadButton::Start));
}

namespace {
struct FeedLog final : InputFeedObserver {
    std::vector<InputFeed> feeds;
    // The feed arrives by reference, so it is copied into the list to be replayed later.
    void OnFeed(const InputFeed& feed) override { feeds.push_back(feed); }
};
}  // namespace

TEST(Input, AnObserverSeesEachOutermostFeedCallAndApplyingThemGivesTheSameState) {
    InputState live;
    FeedLog log;
    live.SetFeedObserver(&log);
    live.PressKey(Key::W);
    live.PressKey(Key::LeftArrow);
    live.TouchDown(7, {10.0f, 20.0f});
    live.TouchMove(7, {15.0f, 22.0f});
    live.PressMouseButton(0, {40.0f, 50.0f});
    live.SetGamepadAxis(GamepadAxis::LeftX, 0.5f);
    live.ReleaseAll();  // releases the keys inside: one call, not three
    live.PressKey(Key::S);
    live.SetFeedObserver(nullptr);
    live.PressKey(Key::D);  // no longer observed
    // Eight calls were made between attaching and detaching the observer. Had the releases inside
    // ReleaseAll been reported as well, a replay would apply them twice.
    ASSERT_EQ(log.feeds.size(), 8u);
    EXPECT_EQ(log.feeds[6].kind, InputFeed::Kind::ReleaseAll);
    EXPECT_EQ(log.feeds[3].code, 7);
    EXPECT_EQ(log.feeds[3].position, Vector2(15.0f, 22.0f));
    EXPECT_EQ(log.feeds[5].value, 0.5f);

    InputState replayed;
    // No frame begins on either side, so the edges and pointer events of the whole sequence are
    // still there to compare. The unobserved press of D adds no pointer event and leaves the
    // counts equal.
    for (const InputFeed& feed : log.feeds) replayed.Apply(feed);
    EXPECT_TRUE(replayed.GetKey(Key::S));
    EXPECT_FALSE(replayed.GetKey(Key::W));
    EXPECT_TRUE(replayed.GetKeyUp(Key::W));
    EXPECT_EQ(replayed.GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(replayed.PointerEvents().size(), live.PointerEvents().size());
    // A kind out of range does nothing.
    replayed.Apply({InputFeed::Kind::Count, 1, {0.0f, 0.0f}, 1.0f});
    EXPECT_TRUE(replayed.GetKey(Key::S));
}
