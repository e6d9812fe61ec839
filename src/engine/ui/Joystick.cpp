/*
 * Reads a movement direction from a finger, the keyboard and a gamepad. A press records its
 * landing point as the origin and brings up the background; Follow then measures each drag from
 * that origin, updating both the stored pointer direction and the handle. Release clears the two
 * again. Keys and gamepad are not stored: Direction polls them on each call and adds them to the
 * pointer part.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/input/Input.h"

namespace engine {

VERDANT_DEFINE(Joystick) {
    type.Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("gamepadDeadZone", &Joystick::gamepadDeadZone)
        .Field("keyboardInput", &Joystick::keyboardInput)
        .Field("gamepadInput", &Joystick::gamepadInput)
        .Field("hideWhenReleased", &Joystick::hideWhenReleased)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("bounds", &Joystick::bounds);
}

Joystick::Joystick() { transition = SelectableTransition::None; }

void Joystick::Awake() {
    Selectable::Awake();
    if (hideWhenReleased && !IsHeld()) ShowBackground(false);
}

Vector2 Joystick::StickVector(Vector2 offset, float range) {
    if (!(range > 0.0f)) return Vector2(0.0f);
    Vector2 v = offset / range;
    const float length = glm::length(v);
    // Shorter vectors keep their length: with range 150, an offset of 75 gives 0.5 and one of 300
    // gives 1.
    if (length > 1.0f) v /= length;
    return v;
}

Vector2 Joystick::ApplyDeadZone(Vector2 v, float zone) { return glm::length(v) < zone ? Vector2(0.0f) : v; }

Vector2 Joystick::KeyboardDirection() {
    const float right = (Input::GetKey(Key::D) || Input::GetKey(Key::RightArrow)) ? 1.0f : 0.0f;
    const float left = (Input::GetKey(Key::A) || Input::GetKey(Key::LeftArrow)) ? 1.0f : 0.0f;
    const float up = (Input::GetKey(Key::W) || Input::GetKey(Key::UpArrow)) ? 1.0f : 0.0f;
    const float down = (Input::GetKey(Key::S) || Input::GetKey(Key::DownArrow)) ? 1.0f : 0.0f;
    const Vector2 v(right - left, up - down);
    const float length = glm::length(v);
    // With no keys, or opposite ones, the length is zero and dividing would give NaN. W and D
    // together give (1, 1), scaled to about (0.71, 0.71).
    return length > 0.0f ? v / length : v;
}

Vector2 Joystick::Combine(Vector2 a, Vector2 b, Vector2 c) {
    Vector2 v = a + b + c;
    const float lengthSq = glm::dot(v, v);
    // Rounding can leave a tiny remainder when inputs cancel; a length below 0.00001 is returned
    // as exact zero so it does not read as movement.
    if (lengthSq < 1e-10f) return Vector2(0.0f);
    if (lengthSq > 1.0f) v /= std::sqrt(lengthSq);
    return v;
}

Vector2 Joystick::Direction() const {
    if (!IsInteractable()) return Vector2(0.0f);
    const Vector2 keys = keyboardInput ? KeyboardDirection() : Vector2(0.0f);
    Vector2 stick(0.0f);
    if (gamepadInput && Input::GamepadConnected())
        stick = ApplyDeadZone(StickVector(Input::GamepadLeftStick(), 1.0f), gamepadDeadZone);
    // A finger at (0.5, 0) plus the D key sums to (1.5, 0), which Combine cuts to (1, 0).
    return Combine(pointerDirection, keys, stick);
}

void Joystick::SetHideWhenReleased(bool value) {
    hideWhenReleased = value;
    // While a finger holds the stick the background is left alone; OnRelease reads the new
    // setting.
    if (!IsHeld()) ShowBackground(!hideWhenReleased);
}

void Joystick::SetBackground(Ref<RectTransform> value) {
    background = std::move(value);
    if (hideWhenReleased && !IsHeld()) ShowBackground(false);
}

void Joystick::ShowBackground(bool show) {
    if (RectTransform* bg = background.Get()) bg->GetGameObject()->SetActive(show);
}

void Joystick::OnPointerDown(const PointerEventData& data) {
    const RectTransform* area = GetComponent<RectTransform>();
    Vector2 local;
    // If the point cannot be converted, the origin falls back to zero.
    if (!area || !area->ScreenToLocal(data.position, local)) local = Vector2(0.0f);
    origin = local;
    if (RectTransform* bg = background.Get()) {
        // Shown before it moves: a background that wakes up on this first
        // showing takes its position at wake-up as the laid-out one, and
        // the layout would put it back.
        ShowBackground(true);
        Transform* t = bg->GetTransform();
        // UI world space is screen pixels.
        const float z = t->GetPosition().z;
        const Vector2 at = BackgroundPlace(data.position);
        t->SetPosition({at.x, at.y, z});
    }
    Follow(data.position);
}

Vector2 Joystick::BackgroundPlace(Vector2 screen) const {
    const RectTransform* area = GetComponent<RectTransform>();
    const RectTransform* box = bounds.Get();
    const RectTransform* bg = background.Get();
    // Without bounds or a finished layout there is nothing to keep inside, so the finger's own
    // position is used. The width check also protects the division below.
    if (!area || !box || !bg || !area->IsLaidOut() || !box->IsLaidOut() || area->GetSize().x <= 0.0f) return screen;
    // Canvas units to pixels, as the area is drawn.
    const float scale = area->GetScreenRect().width / area->GetSize().x;
    const Vector2 half = bg->GetSizeDelta() * 0.5f;
    const RectTransform* knob = handle.Get();
    const float reach = handleRange + (knob ? 0.5f * std::max(knob->GetSizeDelta().x, knob->GetSizeDelta().y) : 0.0f);
    // The larger of the background's half size and the handle's reach counts on each axis. With
    // range 150, a 100-unit knob, a 300-unit background and scale 0.5, the reach is 200 units and
    // the margin 100 pixels.
    const Vector2 margin = glm::max(half, Vector2(reach)) * scale;
    const UiRect r = box->GetScreenRect();
    Vector2 at = screen;
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = r.Min()[axis] + margin[axis];
        const float hi = r.Max()[axis] - margin[axis];
        // If the rect is too narrow for both margins, lo passes hi, which std::clamp does not
        // allow, so the centre is used: 150 pixels with margins of 100 gives 75.
        at[axis] = lo <= hi ? std::clamp(at[axis], lo, hi) : 0.5f * (r.Min()[axis] + r.Max()[axis]);
    }
    return at;
}

void Joystick::OnDrag(const PointerEventData& data) { Follow(data.position); }

void Joystick::Follow(Vector2 screen) {
    const RectTransform* area = GetComponent<RectTransform>();
    Vector2 local;
    if (!area || !area->ScreenToLocal(screen, local)) return;
    const Vector2 raw = StickVector(local - origin, handleRange);
    pointerDirection = ApplyDeadZone(raw, deadZone);
    if (RectTransform* h = handle.Get()) {
        Transform* t = h->GetTransform();
        // Uses the raw vector, not the dead-zoned one, so the handle follows small moves that
        // steer nothing. At range 150 and dead zone 0.1, an offset of 9 moves the handle 9 units
        // while the direction stays zero.
        const Vector2 at = raw * handleRange;
        t->SetLocalPosition({at.x, at.y, t->GetLocalPosition().z});
    }
}

void Joystick::OnRelease() {
    pointerDirection = Vector2(0.0f);
    if (RectTransform* h = handle.Get()) {
        Transform* t = h->GetTransform();
        // Only x and y return to the centre; z keeps its value, as it does in Follow.
        t->SetLocalPosition({0.0f, 0.0f, t->GetLocalPosition().z});
    }
    if (hideWhenReleased) ShowBackground(false);
}

}  // namespace engine
