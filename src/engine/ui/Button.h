#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A press target: onClick is raised when a pointer that went down on the
// button is lifted over it, while the button is interactable.
class Button : public Selectable {
    VERDANT_OBJECT(Button, Selectable)

    Button() = default;
    // A copy has the settings, not the subscribers.
    Button(const Button& other) : Selectable(other) {}

    Event<> onClick;

    // A press from code: raises onClick when the button is interactable.
    // Returns whether it did.
    bool Press();

    // Called on every press of any button, before its onClick (the click
    // sound); none by default.
    static void SetPressHook(void (*hook)());

protected:
    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
