/*
 * Tracks the one pointer holding a control and tints its target graphic to match. PointerDown
 * claims the pointer, PointerDrag follows it on and off the control, and PointerUp, PointerCancel
 * or disabling ends the hold through Release. Handlers run in between and may disable or destroy
 * the control, so PointerDown and PointerUp check the state again after them.
 */
#include "engine/ui/Selectable.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"

namespace engine {

VERDANT_ENUM_NAMES(SelectableTransition, {"None", SelectableTransition::None},
                   {"ColorTint", SelectableTransition::ColorTint});

VERDANT_DEFINE(Selectable) {
    type.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshLook();
}

void Selectable::OnEnable() { RefreshLook(); }

void Selectable::OnDisable() {
    if (IsHeld()) Release();
    RefreshLook();
}

void Selectable::SetInteractable(bool value) {
    if (interactable == value) return;
    interactable = value;
    if (!interactable && IsHeld()) Release();
    RefreshLook();
}

void Selectable::SetTargetGraphic(Ref<Graphic> value) {
    // The old graphic goes back to white, or it would keep the tint of a control that no longer
    // drives it.
    if (Graphic* old = targetGraphic.Get(); old && transition == SelectableTransition::ColorTint)
        old->SetTint(Color(1.0f));
    targetGraphic = std::move(value);
    RefreshLook();
}

void Selectable::SetTransition(SelectableTransition value) {
    transition = value;
    // RefreshLook does nothing for None, so the last tint has to be cleared here.
    if (Graphic* g = targetGraphic.Get(); g && transition == SelectableTransition::None) g->SetTint(Color(1.0f));
    RefreshLook();
}

void Selectable::SetColors(Color normal, Color pressed, Color disabled) {
    normalColor = normal;
    pressedColor = pressed;
    disabledColor = disabled;
    RefreshLook();
}

void Selectable::RefreshLook() {
    if (transition != SelectableTransition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (!interactable)
        g->SetTint(disabledColor);
    else if (IsPressed())
        g->SetTint(pressedColor);
    else
        g->SetTint(normalColor);
}

bool Selectable::PointerDown(const PointerEventData& data) {
    if (!IsInteractable() || IsHeld()) return false;
    pressPointer = data.pointerId;
    pointerInside = true;
    RefreshLook();
    Ref<Selectable> alive(this);
    OnPointerDown(data);
    // The handler may have destroyed the control or dropped the hold, for instance through
    // SetInteractable(false); the press then counts as refused.
    return alive && IsHeld() && pressPointer == data.pointerId;
}

void Selectable::PointerDrag(const PointerEventData& data) {
    if (pressPointer != data.pointerId) return;
    if (pointerInside != data.overTarget) {
        pointerInside = data.overTarget;
        RefreshLook();
    }
    OnDrag(data);
}

void Selectable::PointerUp(const PointerEventData& data, bool click) {
    if (pressPointer != data.pointerId) return;
    const bool clicked = click && IsInteractable();
    Ref<Selectable> alive(this);
    OnPointerUp(data);
    // If OnPointerUp already caused a release, stopping here avoids a second OnRelease and drops
    // the click.
    if (!alive || pressPointer != data.pointerId) return;
    Release();
    // The click comes after Release, so its handler finds the control free; OnRelease may have
    // destroyed the control, hence the second test.
    if (alive && clicked) OnPointerClick(data);
}

void Selectable::PointerCancel() {
    if (IsHeld()) Release();
}

void Selectable::Release() {
    // Cleared before OnRelease, so an override that disables the control does not release again.
    pressPointer = kNoPointer;
    pointerInside = false;
    RefreshLook();
    OnRelease();
}

}  // namespace engine
