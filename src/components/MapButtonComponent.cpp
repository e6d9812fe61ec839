/*
 * Puts the values its caller hands in onto the widgets of a level button; each setter passes over
 * a reference that is not set.
 */
#include "components/MapButtonComponent.h"

#include <string>

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(StarElement) { type.Field("Enable", &StarElement::Enable); }

VERDANT_DEFINE(MapButtonComponent) {
    type.Field("Button", &MapButtonComponent::Button)
        .Field("IamHere", &MapButtonComponent::IamHere)
        .Field("Stars", &MapButtonComponent::Stars)
        .Field("LevelText", &MapButtonComponent::LevelText)
        .Field("Lock", &MapButtonComponent::Lock)
        .Method("SetStars", &MapButtonComponent::SetStars)
        .Method("SetLevel", &MapButtonComponent::SetLevel)
        .Method("SetUnlocked", &MapButtonComponent::SetUnlocked);
}

void StarElement::SetStatus(bool status) const {
    if (engine::GameObject* mark = Enable.Get()) mark->SetActive(status);
}

void MapButtonComponent::SetStars(int32_t starsCount) {
    // The signed 64-bit comparison keeps a negative count from wrapping, so it lights nothing.
    // With three marks and a count of 2, marks 0 and 1 show and mark 2 hides.
    for (size_t i = 0; i < Stars.size(); ++i) Stars[i].SetStatus(static_cast<int64_t>(i) < starsCount);
}

void MapButtonComponent::SetLevel(int32_t level) {
    // Widened before 1 is added, so the largest int32_t does not overflow.
    if (engine::Text* label = LevelText.Get()) label->SetText(std::to_string(static_cast<int64_t>(level) + 1));
}

void MapButtonComponent::SetUnlocked(bool unlocked) {
    if (engine::Button* button = Button.Get()) button->SetInteractable(unlocked);
    if (engine::GameObject* lock = Lock.Get()) lock->SetActive(!unlocked);
}
