#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

enum class SelectableTransition : uint8_t {
    None,       // the look never changes
    ColorTint,  // the target graphic is tinted normal / pressed / disabled
};

// Base of the UI controls that take pointer presses (buttons, sliders, the
// joystick). The UI event system sends a press to the nearest control at or
// above the topmost raycast target under the pointer; a control holds one
// pointer at a time and keeps it until it is lifted, wherever it moves.
// A control that is not interactable still stops the press (it is on top)
// but does nothing with it.
class Selectable : public Component {
    VERDANT_OBJECT(Selectable, Component)

    Selectable() = default;
    Selectable(const Selectable& other) = default;

    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    bool GetInteractable() const { return interactable; }
    // Turning it off releases a held pointer (no click).
    void SetInteractable(bool value);

    // Held by a pointer that is over it.
    bool IsPressed() const { return pressPointer != kNoPointer && pointerInside; }
    bool IsHeld() const { return pressPointer != kNoPointer; }
    int HeldPointer() const { return pressPointer; }

    const Ref<Graphic>& GetTargetGraphic() const { return targetGraphic; }
    void SetTargetGraphic(Ref<Graphic> value);
    SelectableTransition GetTransition() const { return transition; }
    void SetTransition(SelectableTransition value);
    Color GetNormalColor() const { return normalColor; }
    Color GetPressedColor() const { return pressedColor; }
    Color GetDisabledColor() const { return disabledColor; }
    void SetColors(Color normal, Color pressed, Color disabled);

    // ---- called by the UI event system ----
    // Returns false when the press is refused (not interactable, or already
    // held by another pointer); the pointer is then not routed here.
    bool PointerDown(const PointerEventData& data);
    void PointerDrag(const PointerEventData& data);
    // `click`: lifted over this control.
    void PointerUp(const PointerEventData& data, bool click);
    // The pointer went away without a lift (focus loss, scene change).
    void PointerCancel();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    static constexpr int kNoPointer = -1000000;

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // The held pointer is gone for good (lift, cancel, disable).
    virtual void OnRelease() {}

    void RefreshLook();

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

private:
    void Release();

    int pressPointer = kNoPointer;
    bool pointerInside = false;
};

}  // namespace engine
