/*
 * Turns a pointer click or a call from code into one press, running the shared hook before this
 * button's OnClick.
 */
#include "engine/ui/Button.h"

namespace engine {

VERDANT_DEFINE(Button) {}

namespace {
void (*pressHook)() = nullptr;
}

void Button::SetPressHook(void (*hook)()) { pressHook = hook; }

bool Button::Press() {
    if (!IsInteractable()) return false;
    if (pressHook) pressHook();
    OnClick.Raise();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine
