#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A press target: OnClick is raised when a pointer that went down on the
// button is lifted over it, while the button is interactable.
class Button : public Selectable {
    VERDANT_OBJECT(Button, Selectable)

    Button() = default;
    // A copy has the settings, not the subscribers.
    Button(const Button& other) : Selectable(other) {}

    Event<> OnClick;

    // A press from code: raises OnClick when the button is interactable.
    // Returns whether it did.
    bool Press();

    // Called on every press of any button, before its OnClick (the click
    // sound); none by default.
    static void SetPressHook(void (*hook)());

protected:
    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
