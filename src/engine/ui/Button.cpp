#include "engine/ui/Button.h"

namespace engine {

VERDANT_DEFINE(Button) {}

bool Button::Press() {
    if (!IsInteractable()) return false;
    OnClick.Raise();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine
