#pragma once

// The input a frame sees: keys, mouse, touches and one gamepad, fed by the
// platform layer (SdlInput on the desktop, a driver in tests or autoplay)
// and read by game code through the static Input facade.
//
// Coordinates are pixels of the drawable surface with the origin at the
// bottom-left corner, y up (the same space as UI screen rects).
//
// Per frame, the app does, in this order:
//   input.BeginFrame();                        // clears edges and the event log
//   ... feed this frame's events ...           // SdlInput::Handle or the feed calls
//   ui.ProcessInput(input);                    // UI pointer routing
//   engine.Frame(dt);                          // game code reads Input::...
// so "pressed this frame" edges are visible for exactly one frame.

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Math.h"

namespace engine {

// Physical keys (by position, so WASD stays WASD on any layout).
enum class Key : uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,  // A, B, X, Y on an Xbox-style pad
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class GamepadAxis : uint8_t {
    LeftX,
    LeftY,  // -1..1, y up
    RightX,
    RightY,  // -1..1, y up
    LeftTrigger,
    RightTrigger,  // 0..1
    Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One finger on the surface (or the mouse's primary button standing in
// for one, with fingerId kMousePointerId).
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    // Movement since the previous frame.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    bool isMouse = false;
};

// One pointer change in the order it happened this frame; the UI routes
// these so that a tap that goes down and up inside one frame still clicks.
struct PointerEvent {
    enum class Kind : uint8_t { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    int pointerId = 0;
    Vector2 position{0.0f};
};

// One call that fed the input state, as a value: what a recorder keeps and a
// replay hands back to Apply(). `code` is the key, button, axis or finger id.
struct InputFeed {
    enum class Kind : uint8_t {
        PressKey,
        ReleaseKey,
        MoveMouse,
        PressMouseButton,
        ReleaseMouseButton,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        GamepadConnected,
        GamepadAxis,
        PressGamepadButton,
        ReleaseGamepadButton,
        ReleaseAll,
        MouseStandsInForTouch,
        Count
    };
    Kind kind = Kind::PressKey;
    int32_t code = 0;
    Vector2 position{0.0f};
    float value = 0.0f;  // an axis value, or 0 / 1 for a flag
};

// Sees every feed call of an input state in the order it came (calls made
// inside another, such as ReleaseAll's, are not seen apart).
class InputFeedObserver {
public:
    virtual ~InputFeedObserver() = default;
    virtual void OnFeed(const InputFeed& feed) = 0;
};

constexpr int kMousePointerId = -1;
constexpr int kMouseButtonCount = 3;  // 0 primary, 1 secondary, 2 middle
constexpr int kMaxTouches = 10;       // real fingers; the mouse may add one

class InputState {
public:
    // A new state becomes the current one (the one Input reads) until it is
    // destroyed; the previous current one comes back then.
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // The state Input reads: the most recently constructed live one, or a
    // process-wide empty state when there is none.
    static InputState& Current();

    // ---- feeding ----
    // Ends the previous frame: pressed / released edges and the pointer
    // event log are cleared, lifted touches are removed, the others become
    // stationary.
    void BeginFrame();

    void PressKey(Key key);
    void ReleaseKey(Key key);

    void MoveMouse(Vector2 position);
    void PressMouseButton(int button, Vector2 position);
    void ReleaseMouseButton(int button, Vector2 position);

    // Finger ids are any integers that stay the same while a finger is down
    // (never kMousePointerId). Beyond kMaxTouches new fingers are ignored.
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    void TouchCancel(int fingerId);

    // A disconnected pad reads neutral: axes 0, no buttons.
    void SetGamepadConnected(bool connected);
    void SetGamepadAxis(GamepadAxis axis, float value);
    void PressGamepadButton(GamepadButton button);
    void ReleaseGamepadButton(GamepadButton button);

    // Focus loss: every key, button and pointer is released (touches are
    // cancelled), so nothing stays stuck down.
    void ReleaseAll();

    // Makes the feed call `feed` describes (a replay of a recording). A kind
    // out of range does nothing.
    void Apply(const InputFeed& feed);
    // The observer of every feed call from now on (nullptr: none). It must
    // outlive this state or be reset first.
    void SetFeedObserver(InputFeedObserver* observer) { feedObserver = observer; }

    // Whether the mouse's primary button also acts as a touch (default on:
    // on the desktop the mouse drives the touch joystick).
    void SetMouseStandsInForTouch(bool value);
    bool MouseStandsInForTouch() const { return mouseAsTouch; }

    // ---- reading ----
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;

    // Button 0 is also held while any finger is down (a touch is the
    // primary pointer button).
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // The mouse, or the finger that moved last when touches drive it.
    Vector2 MousePosition() const { return mousePosition; }

    // Fingers down (or lifted this frame), the mouse included while its
    // primary button is held and it stands in for touch. Index order is
    // the order they went down.
    int TouchCount() const;
    Touch GetTouch(int index) const;

    bool GamepadConnected() const { return gamepadConnected; }
    float GetGamepadAxis(GamepadAxis axis) const;
    Vector2 GamepadLeftStick() const;
    bool GetGamepadButton(GamepadButton button) const;
    bool GetGamepadButtonDown(GamepadButton button) const;

    // This frame's pointer changes in order (touches and the stand-in mouse).
    std::span<const PointerEvent> PointerEvents() const { return {events.data(), eventCount}; }
    // Events lost to a full log this frame (consecutive moves of one
    // pointer are merged first, so this stays 0 in practice).
    int DroppedPointerEvents() const { return droppedEvents; }

private:
    struct Bits {
        std::array<bool, static_cast<size_t>(Key::Count)> keys{};
        std::array<bool, kMouseButtonCount> mouse{};
        std::array<bool, static_cast<size_t>(GamepadButton::Count)> pad{};
    };
    struct Finger {
        Touch touch;
        Vector2 frameStart{0.0f};
        uint64_t order = 0;
    };

    explicit InputState(bool registerAsCurrent);
    Finger* FindFinger(int fingerId);
    const Finger* MouseFinger() const;
    void LogEvent(PointerEvent::Kind kind, int pointerId, Vector2 position);
    void FingerDown(int fingerId, Vector2 position, bool isMouse);
    void FingerMove(int fingerId, Vector2 position);
    void FingerUp(int fingerId, Vector2 position, bool canceled);
    int RealTouchesHeld() const;

    Bits held;
    Bits pressed;
    Bits released;
    Vector2 mousePosition{0.0f};
    bool mouseAsTouch = true;

    // Slot kMaxTouches is the mouse's.
    std::array<Finger, kMaxTouches + 1> fingers{};
    std::array<bool, kMaxTouches + 1> fingerUsed{};
    uint64_t nextOrder = 1;

    bool gamepadConnected = false;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};

    static constexpr size_t kEventCapacity = 256;
    std::array<PointerEvent, kEventCapacity> events{};
    size_t eventCount = 0;
    int droppedEvents = 0;

    bool registered = false;
    InputFeedObserver* feedObserver = nullptr;
    int feedDepth = 0;  // > 0 inside a feed call
    friend class FeedCall;
    InputState* previous = nullptr;
};

}  // namespace engine
