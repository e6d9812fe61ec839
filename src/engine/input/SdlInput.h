#pragma once

// Turns SDL events into InputState feeds, so the window code only forwards
// what SDL_PollEvent hands it:
//   while (SDL_PollEvent(&e)) sdlInput.Handle(e, input);
// Positions become drawable pixels with the origin at the bottom-left
// (pixel centres: window point (0, 0) is pixel (0.5, height - 0.5)).
// Mouse events that SDL synthesises from touches, and touches it
// synthesises from the mouse, are dropped so that one finger is one pointer.
// Gamepads need SDL_INIT_GAMECONTROLLER; SDL then reports every pad that is
// plugged in (at start too) and Handle opens it.

#include <SDL.h>

#include <array>
#include <cstdint>

#include "engine/input/InputState.h"

namespace engine {

class SdlInput {
public:
    SdlInput() = default;
    // Closes the game controllers it opened (unless SDL has quit already).
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window's size in window coordinates and its drawable size in
    // pixels (they differ on high-density displays). Call once after the
    // window is made; size-change events keep it current afterwards.
    void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Feeds one event. Returns true when it was an input or focus event.
    // A controller that is plugged in is opened here (SDL only reports a
    // pad's input once it is open); the pad that gave input last is the one
    // InputState shows.
    bool Handle(const SDL_Event& event, InputState& input);

    // The pad whose input InputState shows (for rumble), or null.
    SDL_GameController* ActiveGamepad() const;

    static Key KeyFromScancode(SDL_Scancode scancode);
    // -1 for buttons the state does not track.
    static int MouseButtonIndex(uint8_t sdlButton);

private:
    struct FingerSlot {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        bool used = false;
    };
    struct OpenPad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
    };

    Vector2 FromWindowPoint(int x, int y) const;
    Vector2 FromNormalized(float x, float y) const;
    int FingerSlotFor(SDL_TouchID touch, SDL_FingerID finger, bool create);
    // Makes `id` the pad InputState shows; a switch starts from neutral.
    void UsePad(SDL_JoystickID id, InputState& input);
    void OpenPadAt(int deviceIndex);
    void ClosePad(SDL_JoystickID id, InputState& input);

    int windowWidth = 1;
    int windowHeight = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;
    std::array<FingerSlot, kMaxTouches> fingerSlots{};
    std::array<OpenPad, 4> pads{};
    SDL_JoystickID activePad = -1;
};

}  // namespace engine
