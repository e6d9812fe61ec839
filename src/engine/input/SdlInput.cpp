/*
 * Turns SDL events into feed calls on an InputState. Handle() is the entry point: it picks the
 * event apart, maps SDL's codes to the engine's, converts positions to bottom-left pixels and
 * makes the matching call. The conversion depends on the sizes SetWindowSize stored last, so
 * resize events have to pass through here as well. Between events it remembers which finger owns
 * which slot, which controllers are open and which of them is active.
 */
#include "engine/input/SdlInput.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

namespace {

// The raw range is lopsided: 32767 maps to exactly 1, but -32768 would give slightly less than -1,
// so the result is clamped.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

bool PadButton(uint8_t sdlButton, GamepadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            out = GamepadButton::Guide;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlInput::~SdlInput() {
    // After SDL_Quit the controllers are closed and freed already.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (OpenPad& pad : pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

void SdlInput::SetWindowSize(int windowW, int windowH, int pixelW, int pixelH) {
    windowWidth = std::max(windowW, 1);
    windowHeight = std::max(windowH, 1);
    pixelWidth = std::max(pixelW, 1);
    pixelHeight = std::max(pixelH, 1);
}

Vector2 SdlInput::FromWindowPoint(int x, int y) const {
    const float sx = static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
    // Aims at the middle of the window point and flips y. With an 800x600 window on 1600x1200
    // pixels both scales are 2, so the top-left point (0, 0) becomes (1, 1199) and (10, 599)
    // becomes (21, 1).
    return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(windowHeight - y) - 0.5f) * sy};
}

Vector2 SdlInput::FromNormalized(float x, float y) const {
    // SDL gives fingers as fractions from the top-left corner, so the window size plays no part:
    // (0.25, 0.25) on 1600x1200 pixels becomes (400, 900).
    return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

Key SdlInput::KeyFromScancode(SDL_Scancode scancode) {
    // The range mappings need both enums to list these keys in the same unbroken order: D is three
    // past A in each. SDL places 0 after 9 while Key places Alpha0 before Alpha1, so zero is
    // mapped by itself in the switch.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    switch (scancode) {
        case SDL_SCANCODE_0:
            return Key::Alpha0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        default:
            return Key::None;
    }
}

int SdlInput::MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Maps SDL's pair of device and finger id to a small slot index, which InputState then uses as the
// finger id. Both halves are compared because two touch devices may use the same finger id. Slots
// start at 0, so they cannot collide with kMousePointerId.
int SdlInput::FingerSlotFor(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    for (size_t i = 0; i < fingerSlots.size(); ++i)
        if (fingerSlots[i].used && fingerSlots[i].touch == touch && fingerSlots[i].finger == finger)
            return static_cast<int>(i);
    // Motion and lift events pass create as false, so a finger whose slot was dropped on focus
    // loss is ignored until it goes down again.
    if (!create) return -1;
    for (size_t i = 0; i < fingerSlots.size(); ++i)
        if (!fingerSlots[i].used) {
            fingerSlots[i] = FingerSlot{touch, finger, true};
            return static_cast<int>(i);
        }
    return -1;
}

void SdlInput::UsePad(SDL_JoystickID id, InputState& input) {
    if (id == activePad) return;
    // The last pad to send input is the active one. Disconnecting first lets go of the old pad's
    // buttons and zeroes its axes; without it they would carry over and mix with the new pad's
    // input.
    input.SetGamepadConnected(false);
    activePad = id;
    input.SetGamepadConnected(true);
}

void SdlInput::OpenPadAt(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (OpenPad& pad : pads)
        if (pad.controller && pad.id == id) return;
    auto free = std::find_if(pads.begin(), pads.end(), [](const OpenPad& p) { return !p.controller; });
    // The slot is looked for before the controller is opened, so no handle is opened without a
    // place to keep it. When all slots are taken, the pad is ignored.
    if (free == pads.end()) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Error("could not open game controller {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    *free = OpenPad{controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))};
}

void SdlInput::ClosePad(SDL_JoystickID id, InputState& input) {
    for (OpenPad& pad : pads)
        if (pad.controller && pad.id == id) {
            SDL_GameControllerClose(pad.controller);
            pad = OpenPad{};
        }
    // Losing an idle pad does not touch the input state. After the active one goes, no pad is
    // active until another sends an axis or button event, which makes UsePad adopt it.
    if (id == activePad) {
        activePad = -1;
        input.SetGamepadConnected(false);
    }
}

SDL_GameController* SdlInput::ActiveGamepad() const {
    for (const OpenPad& pad : pads)
        if (pad.controller && pad.id == activePad) return pad.controller;
    return nullptr;
}

bool SdlInput::Handle(const SDL_Event& event, InputState& input) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;
            const Key key = KeyFromScancode(event.key.keysym.scancode);
            if (key == Key::None) return true;
            if (event.type == SDL_KEYDOWN)
                input.PressKey(key);
            else
                input.ReleaseKey(key);
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as mouse events under this id. The finger events already
            // cover it, so letting these through would feed the same gesture twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.MoveMouse(FromWindowPoint(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            const int button = MouseButtonIndex(event.button.button);
            const Vector2 at = FromWindowPoint(event.button.x, event.button.y);
            if (button < 0) {
                input.MoveMouse(at);
                return true;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.PressMouseButton(button, at);
            else
                input.ReleaseMouseButton(button, at);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return true;
            const int slot = FingerSlotFor(f.touchId, f.fingerId, event.type == SDL_FINGERDOWN);
            if (slot < 0) return true;
            const Vector2 at = FromNormalized(f.x, f.y);
            if (event.type == SDL_FINGERDOWN) {
                input.TouchDown(slot, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input.TouchMove(slot, at);
            } else {
                input.TouchUp(slot, at);
                // Freed after TouchUp, which still needs the index. A new finger may get the same
                // slot within the frame; InputState then restarts the lifted touch under that id.
                fingerSlots[static_cast<size_t>(slot)].used = false;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is an index into SDL's current device list, but for a
            // removed one, and in axis and button events, it is the instance id. OpenPadAt
            // therefore looks up the id before comparing.
            OpenPadAt(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which, input);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            UsePad(event.caxis.which, input);
            const float v = AxisValue(event.caxis.value);
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input.SetGamepadAxis(GamepadAxis::LeftX, v);
                    break;
                // SDL's stick y grows downwards; ours grows upwards.
                case SDL_CONTROLLER_AXIS_LEFTY:
                    input.SetGamepadAxis(GamepadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input.SetGamepadAxis(GamepadAxis::RightX, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input.SetGamepadAxis(GamepadAxis::RightY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    input.SetGamepadAxis(GamepadAxis::LeftTrigger, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input.SetGamepadAxis(GamepadAxis::RightTrigger, v);
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            UsePad(event.cbutton.which, input);
            GamepadButton button;
            // UsePad has already run, so even a button without a mapping makes its pad the active
            // one.
            if (!PadButton(event.cbutton.button, button)) return true;
            if (event.type == SDL_CONTROLLERBUTTONDOWN)
                input.PressGamepadButton(button);
            else
                input.ReleaseGamepadButton(button);
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    input.ReleaseAll();
                    // ReleaseAll has canceled these fingers, and their lift events may not arrive
                    // while the window is out of focus. Keeping the slots would slowly use them
                    // up.
                    for (FingerSlot& slot : fingerSlots) slot.used = false;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int pw = 0;
                    int ph = 0;
                    if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID))
                        SDL_GL_GetDrawableSize(window, &pw, &ph);
                    if (pw <= 0 || ph <= 0) {
                        // No window to ask (tests): keep the pixel density.
                        pw = event.window.data1 * pixelWidth / windowWidth;
                        // Scales by the old sizes, so it has to run before SetWindowSize replaces
                        // them. Going from 800x600 with 1600x1200 pixels to a 1000x700 window
                        // gives 2000x1400 pixels. Multiplying before dividing keeps the integer
                        // ratio from being cut short.
                        ph = event.window.data2 * pixelHeight / windowHeight;
                    }
                    SetWindowSize(event.window.data1, event.window.data2, pw, ph);
                    return true;
                }
                default:
                    // False tells the caller that the event was not an input matter, whereas input
                    // events that are deliberately skipped above still return true.
                    return false;
            }
        default:
            return false;
    }
}

}  // namespace engine
