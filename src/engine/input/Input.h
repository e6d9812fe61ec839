#pragma once

// Static access to the current input state for game code, e.g.
// Input::GetKey(Key::W), Input::GetMouseButton(0), Input::TouchCount().
// Everything reads InputState::Current(): the app's state while it runs, a
// test's own InputState while that one lives.

#include "engine/input/InputState.h"

namespace engine {

class Input {
public:
    static bool GetKey(Key key) { return InputState::Current().GetKey(key); }
    static bool GetKeyDown(Key key) { return InputState::Current().GetKeyDown(key); }
    static bool GetKeyUp(Key key) { return InputState::Current().GetKeyUp(key); }

    static bool GetMouseButton(int button) { return InputState::Current().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return InputState::Current().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return InputState::Current().GetMouseButtonUp(button); }
    static Vector2 MousePosition() { return InputState::Current().MousePosition(); }

    static int TouchCount() { return InputState::Current().TouchCount(); }
    static Touch GetTouch(int index) { return InputState::Current().GetTouch(index); }

    static bool GamepadConnected() { return InputState::Current().GamepadConnected(); }
    static float GetGamepadAxis(GamepadAxis axis) { return InputState::Current().GetGamepadAxis(axis); }
    static Vector2 GamepadLeftStick() { return InputState::Current().GamepadLeftStick(); }
    static bool GetGamepadButton(GamepadButton button) { return InputState::Current().GetGamepadButton(button); }
    static bool GetGamepadButtonDown(GamepadButton button) {
        return InputState::Current().GetGamepadButtonDown(button);
    }
};

}  // namespace engine
