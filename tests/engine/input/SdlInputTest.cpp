/*
 * Hand-builds SDL events, passes them through the SDL translator and checks the resulting
 * InputState, without opening a window or a controller. The translator turns window points and
 * normalised finger positions into pixels with the origin at the bottom left, gives fingers small
 * ids and follows one active gamepad. The fixture sets the window size first, because the
 * positions depend on it.
 */
#include <gtest/gtest.h>

#include "engine/input/SdlInput.h"

using namespace engine;

namespace {

// The event is zeroed first, here and in the other builders, so fields a test does not set have a
// known value.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A zero device id stands for an ordinary mouse. Passing SDL_TOUCH_MOUSEID marks the event as one
// SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards. The
// default touch device differs from SDL_MOUSE_TOUCHID, which marks touches made up from a mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// A 540 x 960 window on a double-density display: 1080 x 1920 pixels.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() { sdl.SetWindowSize(540, 960, 1080, 1920); }
    void Feed(const SDL_Event& e) { sdl.Handle(e, input); }

    InputState input;
    SdlInput sdl;
};

}  // namespace

TEST_F(SdlInputTest, KeysMapByPositionAndRepeatsAreDropped) {
    struct Case {
        SDL_Scancode scancode;
        Key key;
    } cases[] = {
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_UP, Key::UpArrow},
        {SDL_SCANCODE_LEFT, Key::LeftArrow},
        {SDL_SCANCODE_0, Key::Alpha0},
        {SDL_SCANCODE_1, Key::Alpha1},
        {SDL_SCANCODE_9, Key::Alpha9},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_RETURN, Key::Return},
        {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_CAPSLOCK, Key::None},
    };
    // SDL numbers the digit keys 1 to 9 and then 0, so 0 needs checking apart from 1 and 9. A key
    // without a mapping gives None.
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyFromScancode(c.scancode), c.key) << c.scancode;

    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    EXPECT_TRUE(input.GetKey(Key::D));
    // The first down edge has to be cleared before the repeat is fed, or the check for a new edge
    // would see the old one.
    input.BeginFrame();
    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, true));
    EXPECT_FALSE(input.GetKeyDown(Key::D));
    Feed(KeyEvent(SDL_KEYUP, SDL_SCANCODE_D));
    EXPECT_FALSE(input.GetKey(Key::D));
}

TEST_F(SdlInputTest, MousePositionsBecomeBottomLeftPixels) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));  // the top-left point
    EXPECT_TRUE(input.GetMouseButton(0));
    // The middle of a window point is used: x is (0 + 0.5) * 2 = 1 and y is 1920 - (0 + 0.5) * 2 =
    // 1919.
    EXPECT_EQ(input.MousePosition(), Vector2(1.0f, 1919.0f));
    ASSERT_EQ(input.TouchCount(), 1);  // standing in for a touch

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 539;
    motion.motion.y = 959;  // the bottom-right point
    Feed(motion);
    // Likewise 539.5 * 2 = 1079 across, and 1920 - 959.5 * 2 = 1 up from the bottom.
    EXPECT_EQ(input.MousePosition(), Vector2(1079.0f, 1.0f));

    Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 539, 959));
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_TRUE(input.GetMouseButton(1));
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 10));  // untracked: only moves
    EXPECT_FALSE(input.GetMouseButton(2));
}

TEST_F(SdlInputTest, OneFingerIsOnePointerEvenThoughSdlMirrorsItAsAMouse) {
    Feed(Finger(SDL_FINGERDOWN, 12345, 0.25f, 0.25f));
    // The point (135, 240) is a quarter of the way across and down the window, the same place as
    // the finger. Counting the echo would give a second pointer for one touch.
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 135, 240, SDL_TOUCH_MOUSEID));  // SDL's echo
    Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));                        // a mouse echoed as a touch
    ASSERT_EQ(input.TouchCount(), 1);
    const Touch t = input.GetTouch(0);
    EXPECT_FALSE(t.isMouse);
    EXPECT_EQ(t.fingerId, 0);  // small ids, whatever SDL's are
    // 0.25 * 1080 = 270, and with y flipped (1 - 0.25) * 1920 = 1440.
    EXPECT_EQ(t.position, Vector2(270.0f, 1440.0f));

    Feed(Finger(SDL_FINGERDOWN, 999, 0.75f, 1.0f));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    Feed(Finger(SDL_FINGERMOTION, 12345, 0.5f, 0.5f));
    EXPECT_EQ(input.GetTouch(0).position, Vector2(540.0f, 960.0f));
    Feed(Finger(SDL_FINGERUP, 12345, 0.5f, 0.5f));
    // The lifted touch leaves the list here, so an id of 0 found afterwards can only belong to the
    // new finger.
    input.BeginFrame();
    Feed(Finger(SDL_FINGERDOWN, 777, 0.1f, 0.1f));  // reuses the freed id
    bool found = false;
    // Touches are listed in the order they went down, so the new finger is not at index 0 while
    // finger 999 is still held. The search goes by id instead.
    for (int i = 0; i < input.TouchCount(); ++i) found |= input.GetTouch(i).fingerId == 0;
    EXPECT_TRUE(found);
}

TEST_F(SdlInputTest, ControllerStickYIsFlippedUpwardsAndButtonsMap) {
    Feed(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    // SDL reports a stick pushed up as negative y, so the sign is turned round. The full range
    // value -32768 must come out as exactly 1, not slightly more.
    Feed(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTY, -32768));  // pushed up
    EXPECT_TRUE(input.GamepadConnected());
    EXPECT_EQ(input.GamepadLeftStick(), Vector2(1.0f, 1.0f));
    Feed(PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(input.GetGamepadButton(GamepadButton::South));

    // Another pad takes over from neutral.
    Feed(PadAxis(9, SDL_CONTROLLER_AXIS_LEFTX, -16384));
    EXPECT_NEAR(input.GamepadLeftStick().x, -0.5f, 1e-3f);
    // The first pad had left y at 1 and its South button held. Neither may carry over to the pad
    // that takes its place.
    EXPECT_EQ(input.GamepadLeftStick().y, 0.0f);
    EXPECT_FALSE(input.GetGamepadButton(GamepadButton::South));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // Pad 9 is now the active one, so removing it disconnects the gamepad altogether.
    removed.cdevice.which = 9;
    Feed(removed);
    EXPECT_FALSE(input.GamepadConnected());
    EXPECT_EQ(input.GamepadLeftStick(), Vector2(0, 0));
    EXPECT_EQ(sdl.ActiveGamepad(), nullptr);
}

TEST_F(SdlInputTest, FocusLossReleasesEverythingAndResizesKeepTheDensity) {
    Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    Feed(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(input.GetKey(Key::W));
    // The finger was also holding the primary button, so cancelling its touch has to release that
    // too.
    EXPECT_FALSE(input.GetMouseButton(0));

    // The window had two pixels per point, so 300 x 400 points become 600 x 800 pixels. The event
    // carries only the size in points.
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 400));  // no real window behind it
    input.BeginFrame();
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 399));
    // Row 399 is the last one: 800 - 399.5 * 2 = 1.
    EXPECT_EQ(input.MousePosition(), Vector2(1.0f, 1.0f));
    Feed(Finger(SDL_FINGERDOWN, 6, 1.0f, 0.0f));
    // The mouse press above took index 0, so this finger is at index 1. Its right and top edges
    // map to the full 600 and 800.
    EXPECT_EQ(input.GetTouch(1).position, Vector2(600.0f, 800.0f));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(sdl.Handle(quit, input));  // not input: the window code handles it
}
