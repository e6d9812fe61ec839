// Sections, in order:
//   set-up        the current input state, the start of a frame
//   keys
//   mouse         buttons, the mouse standing in for a touch
//   touches       fingers (real ones and the mouse's), the touch list, the pointer log
//   gamepad       connection, axes, buttons
//   focus         letting go of everything held
//   replay

#include "engine/input/InputState.h"

#include "engine/core/Assert.h"

namespace engine {

namespace {
InputState* currentInput = nullptr;

size_t Index(Key key) { return static_cast<size_t>(key); }
size_t Index(GamepadButton button) { return static_cast<size_t>(button); }
size_t Index(GamepadAxis axis) { return static_cast<size_t>(axis); }
// Apply() casts recorded codes straight to Key, so the upper bound keeps an out-of-range value
// from indexing past the bit arrays. None is refused too, so an unmapped key sets no bit.
bool ValidKey(Key key) { return key != Key::None && key < Key::Count; }
bool ValidMouse(int button) { return button >= 0 && button < kMouseButtonCount; }
// A lifted finger keeps its slot until the next BeginFrame so that readers can still see how it
// ended. A finger is therefore down when its slot is used and this is false.
bool Lifted(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
}  // namespace

InputState::InputState() : InputState(true) {}

InputState::InputState(bool registerAsCurrent) : registered(registerAsCurrent) {
    if (registered) {
        previous = currentInput;
        currentInput = this;
    }
}

InputState::~InputState() {
    if (!registered) return;
    if (currentInput == this) {
        currentInput = previous;
    } else {
        // Destroyed out of order: unlink it from the chain of previous ones.
        for (InputState* s = currentInput; s; s = s->previous)
            if (s->previous == this) {
                // With A, B and C created in that order, destroying B first makes C point back to
                // A. Otherwise C's destructor would later make the dead B current.
                s->previous = previous;
                break;
            }
    }
}

// Reports the outermost feed call to the observer, once.
class FeedCall {
public:
    FeedCall(InputState& state, InputFeed::Kind kind, int32_t code = 0, Vector2 position = Vector2(0.0f),
             float value = 0.0f)
        : state(state) {
        // The depth goes up whether or not an observer is set. The report goes out before the call
        // checks its arguments or changes anything, so ignored and repeated calls are recorded
        // too, and a feed call made from inside OnFeed on the same state counts as nested.
        if (state.feedDepth++ == 0 && state.feedObserver) state.feedObserver->OnFeed({kind, code, position, value});
    }
    ~FeedCall() { --state.feedDepth; }
    FeedCall(const FeedCall&) = delete;
    FeedCall& operator=(const FeedCall&) = delete;

private:
    InputState& state;
};

InputState& InputState::Current() {
    if (currentInput) return *currentInput;
    static InputState fallback(false);
    return fallback;
}

// `held` is left alone, so a key stays down across frames until its release is fed. This step is
// not reported to the observer, so a recorder has to mark frame boundaries by itself.
void InputState::BeginFrame() {
    pressed = Bits{};
    released = Bits{};
    eventCount = 0;
    droppedEvents = 0;
    for (size_t i = 0; i < fingers.size(); ++i) {
        if (!fingerUsed[i]) continue;
        Touch& t = fingers[i].touch;
        if (Lifted(t.phase)) {
            fingerUsed[i] = false;
            continue;
        }
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
        // Moves measure their delta from here, so several in one frame add up: going from x = 100
        // to 110 and then to 130 gives a delta of 30, not 20.
        fingers[i].frameStart = t.position;
    }
}

// ---- keys ----

void InputState::PressKey(Key key) {
    FeedCall call(*this, InputFeed::Kind::PressKey, static_cast<int32_t>(key));
    if (!ValidKey(key) || held.keys[Index(key)]) return;
    held.keys[Index(key)] = true;
    pressed.keys[Index(key)] = true;
}

void InputState::ReleaseKey(Key key) {
    FeedCall call(*this, InputFeed::Kind::ReleaseKey, static_cast<int32_t>(key));
    if (!ValidKey(key) || !held.keys[Index(key)]) return;
    // A press and a release inside one frame leave both edge bits set while `held` is false, so
    // GetKeyDown still sees the tap although GetKey does not.
    held.keys[Index(key)] = false;
    released.keys[Index(key)] = true;
}

bool InputState::GetKey(Key key) const { return ValidKey(key) && held.keys[Index(key)]; }
bool InputState::GetKeyDown(Key key) const { return ValidKey(key) && pressed.keys[Index(key)]; }
bool InputState::GetKeyUp(Key key) const { return ValidKey(key) && released.keys[Index(key)]; }

// ---- mouse ----

void InputState::MoveMouse(Vector2 position) {
    FeedCall call(*this, InputFeed::Kind::MoveMouse, 0, position);
    mousePosition = position;
    if (mouseAsTouch && held.mouse[0]) FingerMove(kMousePointerId, position);
}

void InputState::PressMouseButton(int button, Vector2 position) {
    FeedCall call(*this, InputFeed::Kind::PressMouseButton, button, position);
    mousePosition = position;
    if (!ValidMouse(button) || held.mouse[static_cast<size_t>(button)]) return;
    const bool primaryWasHeld = GetMouseButton(0);
    held.mouse[static_cast<size_t>(button)] = true;
    if (button != 0 || !primaryWasHeld) pressed.mouse[static_cast<size_t>(button)] = true;
    if (button == 0 && mouseAsTouch) FingerDown(kMousePointerId, position, true);
}

void InputState::ReleaseMouseButton(int button, Vector2 position) {
    FeedCall call(*this, InputFeed::Kind::ReleaseMouseButton, button, position);
    mousePosition = position;
    if (!ValidMouse(button) || !held.mouse[static_cast<size_t>(button)]) return;
    held.mouse[static_cast<size_t>(button)] = false;
    // The button's own bit is already clear, so GetMouseButton(0) now tells whether a real finger
    // still holds the primary button. If one does, the release edge waits for that finger.
    if (button != 0 || !GetMouseButton(0)) released.mouse[static_cast<size_t>(button)] = true;
    if (button == 0 && MouseFinger()) FingerUp(kMousePointerId, position, false);
}

bool InputState::GetMouseButton(int button) const {
    if (!ValidMouse(button)) return false;
    if (button == 0 && RealTouchesHeld() > 0) return true;
    return held.mouse[static_cast<size_t>(button)];
}

bool InputState::GetMouseButtonDown(int button) const {
    return ValidMouse(button) && pressed.mouse[static_cast<size_t>(button)];
}

bool InputState::GetMouseButtonUp(int button) const {
    return ValidMouse(button) && released.mouse[static_cast<size_t>(button)];
}

void InputState::SetMouseStandsInForTouch(bool value) {
    FeedCall call(*this, InputFeed::Kind::MouseStandsInForTouch, 0, Vector2(0.0f), value ? 1.0f : 0.0f);
    if (mouseAsTouch == value) return;
    // The touch is canceled but the button's held bit stays, so GetMouseButton(0) still reads true
    // until the button is released. Turning the mode on during a press creates no finger until the
    // next press.
    if (!value && MouseFinger()) FingerUp(kMousePointerId, mousePosition, true);
    mouseAsTouch = value;
}

// ---- touches ----

void InputState::TouchDown(int fingerId, Vector2 position) {
    FeedCall call(*this, InputFeed::Kind::TouchDown, fingerId, position);
    if (fingerId == kMousePointerId) return;
    const bool primaryWasHeld = GetMouseButton(0);
    FingerDown(fingerId, position, false);
    mousePosition = position;
    // Asked again after FingerDown because that can refuse the finger when no slot is free. A
    // second finger makes no edge, since it finds primaryWasHeld true.
    if (!primaryWasHeld && GetMouseButton(0)) pressed.mouse[0] = true;
}

void InputState::TouchMove(int fingerId, Vector2 position) {
    FeedCall call(*this, InputFeed::Kind::TouchMove, fingerId, position);
    if (fingerId == kMousePointerId) return;
    Finger* f = FindFinger(fingerId);
    if (!f || Lifted(f->touch.phase)) return;
    FingerMove(fingerId, position);
    mousePosition = position;
}

void InputState::TouchUp(int fingerId, Vector2 position) {
    FeedCall call(*this, InputFeed::Kind::TouchUp, fingerId, position);
    if (fingerId == kMousePointerId) return;
    Finger* f = FindFinger(fingerId);
    if (!f || Lifted(f->touch.phase)) return;
    FingerUp(fingerId, position, false);
    mousePosition = position;
    // With two fingers down, lifting the first leaves the primary button held and sets nothing;
    // lifting the second sets the release edge. A mouse button still held delays it in the same
    // way.
    if (!GetMouseButton(0)) released.mouse[0] = true;
}

void InputState::TouchCancel(int fingerId) {
    FeedCall call(*this, InputFeed::Kind::TouchCancel, fingerId);
    if (fingerId == kMousePointerId) return;
    Finger* f = FindFinger(fingerId);
    if (!f || Lifted(f->touch.phase)) return;
    FingerUp(fingerId, f->touch.position, true);
    if (!GetMouseButton(0)) released.mouse[0] = true;
}

InputState::Finger* InputState::FindFinger(int fingerId) {
    for (size_t i = 0; i < fingers.size(); ++i)
        if (fingerUsed[i] && fingers[i].touch.fingerId == fingerId) return &fingers[i];
    return nullptr;
}

const InputState::Finger* InputState::MouseFinger() const {
    const size_t slot = kMaxTouches;
    if (fingerUsed[slot] && !Lifted(fingers[slot].touch.phase)) return &fingers[slot];
    return nullptr;
}

void InputState::FingerDown(int fingerId, Vector2 position, bool isMouse) {
    Finger* f = FindFinger(fingerId);
    if (f && !Lifted(f->touch.phase)) return;  // already down: a repeated report
    if (!f) {
        // The array size stands for "no slot". Real fingers search slots 0 to 9 and the mouse
        // takes 10, so neither can crowd the other out; an eleventh real finger leaves this at 11
        // and is dropped.
        size_t slot = fingers.size();
        if (isMouse) {
            slot = kMaxTouches;
        } else {
            for (size_t i = 0; i < static_cast<size_t>(kMaxTouches); ++i)
                if (!fingerUsed[i]) {
                    slot = i;
                    break;
                }
        }
        if (slot >= fingers.size()) return;  // every finger slot is taken
        fingerUsed[slot] = true;
        f = &fingers[slot];
    }
    // An id that lifts and goes down again in the same frame overwrites its ended touch here and
    // gets a new order. The earlier down and up remain in the event log.
    f->touch = Touch{fingerId, position, Vector2(0.0f), TouchPhase::Began, isMouse};
    f->frameStart = position;
    f->order = nextOrder++;
    LogEvent(PointerEvent::Kind::Down, fingerId, position);
}

void InputState::FingerMove(int fingerId, Vector2 position) {
    Finger* f = FindFinger(fingerId);
    if (!f || Lifted(f->touch.phase)) return;
    if (f->touch.position == position) return;
    f->touch.position = position;
    f->touch.deltaPosition = position - f->frameStart;
    // Began wins over Moved for the whole frame, so a finger that lands and slides in one frame
    // reads as Began with a nonzero delta.
    if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
    LogEvent(PointerEvent::Kind::Move, fingerId, position);
}

void InputState::FingerUp(int fingerId, Vector2 position, bool canceled) {
    Finger* f = FindFinger(fingerId);
    if (!f || Lifted(f->touch.phase)) return;
    f->touch.position = position;
    f->touch.deltaPosition = position - f->frameStart;
    f->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    LogEvent(canceled ? PointerEvent::Kind::Cancel : PointerEvent::Kind::Up, fingerId, position);
}

// The mouse's slot is left out. ReleaseMouseButton asks GetMouseButton(0) before it lifts the
// mouse's finger, and counting that finger here would suppress the release edge.
int InputState::RealTouchesHeld() const {
    int n = 0;
    for (size_t i = 0; i < static_cast<size_t>(kMaxTouches); ++i)
        if (fingerUsed[i] && !Lifted(fingers[i].touch.phase)) ++n;
    return n;
}

int InputState::TouchCount() const {
    int n = 0;
    for (size_t i = 0; i < fingers.size(); ++i)
        if (fingerUsed[i]) ++n;
    return n;
}

Touch InputState::GetTouch(int index) const {
    VERDANT_ASSERT(index >= 0 && index < TouchCount(), "touch index out of range");
    // The index-th finger in going-down order (at most 11 slots).
    uint64_t after = 0;
    const Finger* pick = nullptr;
    // Each pass picks the smallest order above the previous pick, since slots are reused and do
    // not follow arrival. With orders 5, 2 and 9 in the slots, index 1 takes 2 and then 5. Orders
    // start at 1, so the initial 0 precedes them all.
    for (int k = 0; k <= index; ++k) {
        pick = nullptr;
        for (size_t i = 0; i < fingers.size(); ++i) {
            if (!fingerUsed[i] || fingers[i].order <= after) continue;
            if (!pick || fingers[i].order < pick->order) pick = &fingers[i];
        }
        if (!pick) return Touch{};
        after = pick->order;
    }
    return pick->touch;
}

void InputState::LogEvent(PointerEvent::Kind kind, int pointerId, Vector2 position) {
    if (kind == PointerEvent::Kind::Move && eventCount > 0) {
        PointerEvent& last = events[eventCount - 1];
        // Only the newest entry can absorb a move, which keeps the order between pointers: moves
        // of fingers 1, 1, 2, 1 become three entries. This comes before the capacity check, so
        // merging still works when the log is full.
        if (last.kind == PointerEvent::Kind::Move && last.pointerId == pointerId) {
            last.position = position;
            return;
        }
    }
    if (eventCount == kEventCapacity) {
        ++droppedEvents;
        return;
    }
    events[eventCount++] = PointerEvent{kind, pointerId, position};
}

// ---- gamepad ----

void InputState::SetGamepadConnected(bool connected) {
    FeedCall call(*this, InputFeed::Kind::GamepadConnected, 0, Vector2(0.0f), connected ? 1.0f : 0.0f);
    if (!connected) {
        // A pad that is gone sends no releases, so its held buttons are let go here. Press edges
        // from earlier in the frame stay readable.
        for (size_t i = 0; i < held.pad.size(); ++i)
            if (held.pad[i]) {
                held.pad[i] = false;
                released.pad[i] = true;
            }
        axes = {};
    }
    gamepadConnected = connected;
}

void InputState::SetGamepadAxis(GamepadAxis axis, float value) {
    FeedCall call(*this, InputFeed::Kind::GamepadAxis, static_cast<int32_t>(axis), Vector2(0.0f), value);
    if (axis >= GamepadAxis::Count) return;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // A stick value of 1.4 becomes 1 and -1.2 becomes -1, while a trigger has no negative side, so
    // -0.2 becomes 0.
    axes[Index(axis)] = glm::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    gamepadConnected = true;
}

void InputState::PressGamepadButton(GamepadButton button) {
    FeedCall call(*this, InputFeed::Kind::PressGamepadButton, static_cast<int32_t>(button));
    if (button >= GamepadButton::Count || held.pad[Index(button)]) return;
    held.pad[Index(button)] = true;
    pressed.pad[Index(button)] = true;
    gamepadConnected = true;
}

void InputState::ReleaseGamepadButton(GamepadButton button) {
    FeedCall call(*this, InputFeed::Kind::ReleaseGamepadButton, static_cast<int32_t>(button));
    if (button >= GamepadButton::Count || !held.pad[Index(button)]) return;
    held.pad[Index(button)] = false;
    released.pad[Index(button)] = true;
}

float InputState::GetGamepadAxis(GamepadAxis axis) const {
    return axis < GamepadAxis::Count ? axes[Index(axis)] : 0.0f;
}

Vector2 InputState::GamepadLeftStick() const {
    return {axes[Index(GamepadAxis::LeftX)], axes[Index(GamepadAxis::LeftY)]};
}

bool InputState::GetGamepadButton(GamepadButton button) const {
    return button < GamepadButton::Count && held.pad[Index(button)];
}

bool InputState::GetGamepadButtonDown(GamepadButton button) const {
    return button < GamepadButton::Count && pressed.pad[Index(button)];
}

// ---- focus ----

void InputState::ReleaseAll() {
    FeedCall call(*this, InputFeed::Kind::ReleaseAll);
    const bool primaryWasHeld = GetMouseButton(0);
    for (size_t i = 0; i < held.keys.size(); ++i)
        if (held.keys[i]) ReleaseKey(static_cast<Key>(i));
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (held.mouse[static_cast<size_t>(b)]) {
            // Cleared directly, because ReleaseMouseButton would mark the mouse's finger as Ended;
            // the finger loop below cancels it instead.
            held.mouse[static_cast<size_t>(b)] = false;
            released.mouse[static_cast<size_t>(b)] = true;
        }
    for (size_t i = 0; i < fingers.size(); ++i)
        if (fingerUsed[i] && !Lifted(fingers[i].touch.phase))
            FingerUp(fingers[i].touch.fingerId, fingers[i].touch.position, true);
    for (size_t i = 0; i < held.pad.size(); ++i)
        if (held.pad[i]) {
            held.pad[i] = false;
            released.pad[i] = true;
        }
    axes = {};
    // When a finger alone held the primary button, no mouse bit was set and the button loop made
    // no edge for it, so it is added here.
    if (primaryWasHeld) released.mouse[0] = true;
}

// ---- replay ----

void InputState::Apply(const InputFeed& feed) {
    using Kind = InputFeed::Kind;
    const bool flag = feed.value != 0.0f;
    // Each branch goes through the public feed call, so a replay passes the same checks as live
    // input and is itself reported to an observer.
    switch (feed.kind) {
        case Kind::PressKey:
            return PressKey(static_cast<Key>(feed.code));
        case Kind::ReleaseKey:
            return ReleaseKey(static_cast<Key>(feed.code));
        case Kind::MoveMouse:
            return MoveMouse(feed.position);
        case Kind::PressMouseButton:
            return PressMouseButton(feed.code, feed.position);
        case Kind::ReleaseMouseButton:
            return ReleaseMouseButton(feed.code, feed.position);
        case Kind::TouchDown:
            return TouchDown(feed.code, feed.position);
        case Kind::TouchMove:
            return TouchMove(feed.code, feed.position);
        case Kind::TouchUp:
            return TouchUp(feed.code, feed.position);
        case Kind::TouchCancel:
            return TouchCancel(feed.code);
        case Kind::GamepadConnected:
            return SetGamepadConnected(flag);
        case Kind::GamepadAxis:
            return SetGamepadAxis(static_cast<GamepadAxis>(feed.code), feed.value);
        case Kind::PressGamepadButton:
            return PressGamepadButton(static_cast<GamepadButton>(feed.code));
        case Kind::ReleaseGamepadButton:
            return ReleaseGamepadButton(static_cast<GamepadButton>(feed.code));
        case Kind::ReleaseAll:
            return ReleaseAll();
        case Kind::MouseStandsInForTouch:
            return SetMouseStandsInForTouch(flag);
        case Kind::Count:
            return;
    }
}

}  // namespace engine
