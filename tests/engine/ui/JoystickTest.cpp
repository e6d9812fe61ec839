/*
 * Covers the on-screen joystick at two levels: the static vector functions through tables of
 * numbers, and a live component driven by touches, keys and gamepad axes. The fixture nests a
 * handle in a background in a pressable area, on a canvas scaled by 0.5, so pixel distances double
 * when read as canvas units. Touches pass through InputFrame, one frame per helper call. Keys and
 * axes are written straight into the input state and Direction() is read with no UI frame between,
 * so these tests rely on it looking at the input when called.
 */
#include "support/ExpectVec.h"
#include "support/UiFixture.h"
#include "engine/ui/Joystick.h"

using verdant::test::ExpectVec;

using namespace engine;
using verdant::test::UiFixture;

namespace {

// Each component of a unit vector at 45 degrees, 1 / sqrt(2): what a full diagonal push must read
// once its length is capped at 1.
constexpr float kDiagonal = 0.70710678f;

}  // namespace

TEST(JoystickMath, StickVectorCapsAtOneAndTheDeadZoneZeroesSmallPushes) {
    struct Case {
        Vector2 offset;
        float range;
        float deadZone;
        Vector2 expected;
    } cases[] = {
        {{75, 0}, 150, 0.1f, {0.5f, 0}},  // half pushed reads half
        {{0, -150}, 150, 0.1f, {0, -1}},  // exactly at the rim
        {{300, 0}, 150, 0.1f, {1, 0}},    // beyond: capped
        {{300, 300}, 150, 0.1f, {kDiagonal, kDiagonal}},
        {{14, 0}, 150, 0.1f, {0, 0}},               // 0.093 < 0.1
        {{16, 0}, 150, 0.1f, {16.0f / 150.0f, 0}},  // just past it: not rescaled
        {{9, -13}, 150, 0.1f, {0.06f, -13.0f / 150.0f}},
        {{0, 0}, 150, 0.1f, {0, 0}},
        {{50, 0}, 0, 0.1f, {0, 0}},  // no range: nothing
    };
    // The row {9, -13} shows that the dead zone is measured on the length, not per axis: 0.06 and
    // 0.087 are both below 0.1, but the length is 0.105, so the vector passes unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        // The offset is divided by the range and capped first, so the dead zone is a fraction of
        // the range: {300, 300} becomes (2, 2), is capped to (0.707, 0.707) and then passes.
        const Vector2 v = Joystick::ApplyDeadZone(Joystick::StickVector(c.offset, c.range), c.deadZone);
        ExpectVec(v, c.expected);
        EXPECT_LE(glm::length(v), 1.0f + 1e-6f);
    }
    // Summing the sources never exceeds length 1, and cancels exactly.
    ExpectVec(Joystick::Combine({1, 0}, {1, 0}, {0, 0}), {1, 0});
    // The sum (1, 1) has length 1.414 and is scaled back to 1 with its direction kept. The sum
    // (0.3, 0.4) below has length 0.5 and must come through unscaled.
    ExpectVec(Joystick::Combine({1, 0}, {0, 1}, {0, 0}), {kDiagonal, kDiagonal});
    EXPECT_EQ(Joystick::Combine({1, 0}, {-1, 0}, {0, 0}), Vector2(0, 0));
    ExpectVec(Joystick::Combine({0.3f, 0}, {0, 0}, {0, 0.4f}), {0.3f, 0.4f});
}

// Screen 540 x 960 (scale 0.5): the joystick's area is the lower half of
// the screen, its range 150 canvas units = 75 pixels.
class JoystickTest : public UiFixture {
protected:
    JoystickTest() {
        ui.SetScreenSize(540, 960);
        GameObject* canvas = MakeCanvas();
        // Anchored from (0, 0) to (1, 0.5) with no extra size, the area covers x 0..540 and y
        // 0..480 in pixels, whatever the canvas units.
        area = MakeElement("area", canvas, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0});
        AddImage(area, Color(1, 1, 1, 0));  // invisible but pressable
        // A circle 300 wide has a radius of 150 units, equal to the stick's range, so the rim at
        // which the handle stops is the drawn edge.
        GameObject* bg = MakeBox("background", area, {300, 300});
        AddImage(bg)->SetShape(UiShape::Circle);
        GameObject* knob = MakeBox("handle", bg, {120, 120});
        AddImage(knob)->SetShape(UiShape::Circle);
        stick = area->AddComponent<Joystick>();
        stick->SetBackground(Rect(bg));
        stick->SetHandle(Rect(knob));
        background = bg;
        handle = knob;
        ui.Refresh();
    }

    // Down, Drag and Up each run one whole input frame for pointer 0, with positions in screen
    // pixels. Tests that need another finger call InputFrame themselves.
    void Down(Vector2 at) {
        InputFrame([&](InputState& in) { in.TouchDown(0, at); });
    }
    void Drag(Vector2 to) {
        InputFrame([&](InputState& in) { in.TouchMove(0, to); });
    }
    void Up(Vector2 at) {
        InputFrame([&](InputState& in) { in.TouchUp(0, at); });
    }
    // Lays the UI out first, because the screen rect is a result of the layout pass and the last
    // drag has only just moved the handle.
    Vector2 HandleCentre() {
        ui.Refresh();
        return Rect(handle)->GetScreenRect().Center();
    }

    GameObject* area = nullptr;
    GameObject* background = nullptr;
    GameObject* handle = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, AppearsWhereTheFingerLandsAndFollowsIt) {
    EXPECT_FALSE(background->IsActiveSelf());
    const Vector2 at(100, 200);
    Down(at);
    EXPECT_TRUE(background->IsActiveSelf());
    ui.Refresh();
    ExpectVec(Rect(background)->GetScreenRect().Center(), at);
    ExpectVec(stick->Direction(), {0, 0});

    Drag(at + Vector2(37.5f, 0));  // 75 canvas units of 150
    ExpectVec(stick->Direction(), {0.5f, 0});
    ExpectVec(HandleCentre(), at + Vector2(37.5f, 0));

    // 300 pixels are 600 units, four times the range. Direction and handle are both limited, the
    // handle to 75 pixels from where the finger landed.
    Drag(at + Vector2(0, -300));  // far beyond the rim
    ExpectVec(stick->Direction(), {0, -1});
    ExpectVec(HandleCentre(), at + Vector2(0, -75));  // the handle stops at the rim

    // 60 pixels are 120 units on each axis. Neither axis alone exceeds 150, but the length of
    // about 170 does, so the cap applies.
    Drag(at + Vector2(60, 60));
    ExpectVec(stick->Direction(), {kDiagonal, kDiagonal});

    // 10 / 150 = 0.067 of the range. The dead zone filters only Direction(); the handle position
    // is not filtered.
    Drag(at + Vector2(5, 0));  // 10 units: inside the dead zone
    ExpectVec(stick->Direction(), {0, 0});
    ExpectVec(HandleCentre(), at + Vector2(5, 0));  // the handle still shows the finger
}

TEST_F(JoystickTest, ReleasingReturnsToZeroAndHidesIt) {
    Down({100, 200});
    Drag({200, 200});
    ExpectVec(stick->Direction(), {1, 0});
    Up({200, 200});
    // Compared exactly: after letting go the direction must be a true zero, not a small remainder.
    // The handle must also be back at the middle of its background, ready for the next press.
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_FALSE(background->IsActiveSelf());
    EXPECT_EQ(Vector2(handle->GetTransform()->GetLocalPosition()), Vector2(0, 0));

    // Lost focus while held also lets go.
    Down({100, 200});
    Drag({200, 200});
    InputFrame([](InputState& in) { in.ReleaseAll(); });
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));

    // And so does the joystick going away while held.
    Down({100, 200});
    Drag({200, 200});
    // No Up is sent and no input frame runs between the two calls, so the hold has to end through
    // the deactivation itself. The touch is still down in the input, and reactivating must not
    // pick it up again.
    area->SetActive(false);
    area->SetActive(true);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(background->IsActiveSelf());
}

TEST_F(JoystickTest, OnlyAFingerInsideItsAreaStartsIt) {
    Down({100, 700});  // the upper half of the screen
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_FALSE(background->IsActiveSelf());
    Up({100, 700});

    Down({100, 200});
    // Finger 1 also lands inside the area, but finger 0 already holds the stick. Neither its press
    // nor its move may take over or steer.
    InputFrame([](InputState& in) { in.TouchDown(1, {400, 200}); });  // a second finger
    EXPECT_EQ(stick->HeldPointer(), 0);
    InputFrame([](InputState& in) { in.TouchMove(1, {500, 200}); });
    ExpectVec(stick->Direction(), {0, 0});
    // The holding finger may leave the area and still steer.
    Drag({100, 400});
    ExpectVec(stick->Direction(), {0, 1});
}

TEST_F(JoystickTest, KeysAndTheGamepadStickDriveItToo) {
    struct Case {
        std::vector<Key> keys;
        Vector2 expected;
    } cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::RightArrow}, {1, 0}},
        {{Key::W, Key::D}, {kDiagonal, kDiagonal}},
        {{Key::DownArrow, Key::LeftArrow}, {-kDiagonal, -kDiagonal}},
        {{Key::A, Key::D}, {0, 0}},        // opposite keys cancel
        {{Key::W, Key::UpArrow}, {0, 1}},  // both sets at once stay length 1
        {{Key::Space}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Clears the keys of the previous row; otherwise they would add to this one, as W then S
        // would cancel to zero.
        input.BeginFrame();
        input.ReleaseAll();
        for (Key k : c.keys) input.PressKey(k);
        ExpectVec(stick->Direction(), c.expected);
    }
    input.ReleaseAll();

    struct StickCase {
        Vector2 axes;
        Vector2 expected;
    } sticks[] = {
        {{0.5f, 0}, {0.5f, 0}},
        {{0.1f, 0.1f}, {0, 0}},  // drift inside the pad's dead zone
        {{1, 1}, {kDiagonal, kDiagonal}},
        {{0, -1}, {0, -1}},
    };
    // Axis values stay until set again, so each row writes both. The drift row (0.1, 0.1) has
    // length 0.141, which a dead zone of 0.1 on the length would let through, so the pad is
    // filtered by a different one.
    for (const StickCase& c : sticks) {
        input.SetGamepadAxis(GamepadAxis::LeftX, c.axes.x);
        input.SetGamepadAxis(GamepadAxis::LeftY, c.axes.y);
        ExpectVec(stick->Direction(), c.expected);
    }
    // LeftY still holds -1 from the last row, so a zero here shows that a disconnected pad is left
    // out whatever its axes say.
    input.SetGamepadConnected(false);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));

    // The pad stays disconnected and no finger is down, so W is the one source that could still
    // give a direction.
    stick->SetKeyboardInput(false);
    input.PressKey(Key::W);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(JoystickTest, SourcesAddUpAndStayWithinLengthOne) {
    // D and the pad both push fully right: the sum (2, 0) is capped to (1, 0).
    input.PressKey(Key::D);
    input.SetGamepadAxis(GamepadAxis::LeftX, 1);
    ExpectVec(stick->Direction(), {1, 0});
    input.SetGamepadConnected(false);

    Down({200, 200});
    Drag({100, 200});  // finger fully left, D held: they cancel
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    // 75 pixels up from the landing point are 150 units, exactly full length. With D still held
    // the sum is (1, 1), which is capped to the diagonal.
    Drag({200, 275});  // finger up, D right
    ExpectVec(stick->Direction(), {kDiagonal, kDiagonal});
}

TEST_F(JoystickTest, ANonInteractableOrInactiveJoystickReadsZero) {
    // W stays down for the whole test, so each zero comes from the joystick's own state and not
    // from missing input. Interactable is restored before the area is switched off, so that the
    // second zero has a single cause.
    input.PressKey(Key::W);
    ExpectVec(stick->Direction(), {0, 1});
    stick->SetInteractable(false);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    stick->SetInteractable(true);
    area->SetActive(false);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}
