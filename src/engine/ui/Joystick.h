#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// The on-screen stick. Put it on a touch area (an element with a raycast
// target, usually an invisible image over the lower screen). A finger that
// goes down in the area brings the background up where it landed; the
// handle (a child of the background) follows the finger up to handleRange
// canvas units away. Direction() is x right, y up, length at most 1:
//   - the finger's offset / handleRange, capped at length 1, and zero while
//     that length is below deadZone (no rescaling beyond it: a stick pushed
//     halfway reads 0.5);
//   - plus WASD / the arrow keys (opposite keys cancel, diagonals length 1);
//   - plus the gamepad's left stick (zero below gamepadDeadZone);
// summed and capped at length 1, so a key and the finger pushing opposite
// ways cancel. Zero when released, and while the joystick is not
// interactable (disabled, inactive).
class Joystick : public Selectable {
    VERDANT_OBJECT(Joystick, Selectable)

    Joystick();
    Joystick(const Joystick& other) = default;

    Vector2 Direction() const;
    // The touch part alone (zero when not held).
    Vector2 PointerDirection() const { return pointerDirection; }

    float GetHandleRange() const { return handleRange; }
    void SetHandleRange(float value) { handleRange = value; }
    float GetDeadZone() const { return deadZone; }
    void SetDeadZone(float value) { deadZone = value; }
    float GetGamepadDeadZone() const { return gamepadDeadZone; }
    void SetGamepadDeadZone(float value) { gamepadDeadZone = value; }
    bool GetKeyboardInput() const { return keyboardInput; }
    void SetKeyboardInput(bool value) { keyboardInput = value; }
    bool GetGamepadInput() const { return gamepadInput; }
    void SetGamepadInput(bool value) { gamepadInput = value; }
    bool GetHideWhenReleased() const { return hideWhenReleased; }
    void SetHideWhenReleased(bool value);
    const Ref<RectTransform>& GetBackground() const { return background; }
    void SetBackground(Ref<RectTransform> value);
    const Ref<RectTransform>& GetHandle() const { return handle; }
    void SetHandle(Ref<RectTransform> value) { handle = std::move(value); }
    // The background comes up where the finger lands, moved (only as drawn:
    // the stick still reads from the finger's landing point) as far as it
    // takes to keep it and the handle's full reach inside this rect; none:
    // anywhere in the area.
    const Ref<RectTransform>& GetBounds() const { return bounds; }
    void SetBounds(Ref<RectTransform> value) { bounds = std::move(value); }

    // ---- the math, also used by tests ----
    // offset / range capped at length 1 (zero for a range that is not positive).
    static Vector2 StickVector(Vector2 offset, float range);
    // Zero when shorter than deadZone, else unchanged.
    static Vector2 ApplyDeadZone(Vector2 v, float deadZone);
    // WASD / arrows from the current input, normalized.
    static Vector2 KeyboardDirection();
    // Sum capped at length 1; exactly zero when nearly zero.
    static Vector2 Combine(Vector2 a, Vector2 b, Vector2 c);

    void Awake() override;

protected:
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnRelease() override;

private:
    void Follow(Vector2 screen);
    void ShowBackground(bool show);
    // Where the background is drawn for a finger landing at `screen`.
    Vector2 BackgroundPlace(Vector2 screen) const;

    float handleRange = 150.0f;
    float deadZone = 0.1f;
    float gamepadDeadZone = 0.2f;
    bool keyboardInput = true;
    bool gamepadInput = true;
    bool hideWhenReleased = true;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    Ref<RectTransform> bounds;

    Vector2 origin{0.0f};  // where the finger went down, area-local units
    Vector2 pointerDirection{0.0f};
};

}  // namespace engine
