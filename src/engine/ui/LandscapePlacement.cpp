#include "engine/ui/LandscapePlacement.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/types/FieldReaders.h"
#include "engine/ui/RectTransform.h"

namespace engine {

VERDANT_DEFINE(LandscapePlacement) {
    type.Field("landscapeAnchoredPosition", &LandscapePlacement::landscapeAnchoredPosition);
}

LandscapePlacement::LandscapePlacement(const LandscapePlacement& other)
    : Component(other), landscapeAnchoredPosition(other.landscapeAnchoredPosition) {}

void LandscapePlacement::Awake() {
    const auto* rect = GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    portraitAnchoredPosition = rect->GetAnchoredPosition();
    captured = true;
    Apply(Screen::Width() > Screen::Height());
}

void LandscapePlacement::Update() {
    const bool landscape = Screen::Width() > Screen::Height();
    if (captured && landscape != appliedLandscape) Apply(landscape);
}

void LandscapePlacement::Apply(bool landscape) {
    auto* rect = GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    rect->SetAnchoredPosition(landscape ? landscapeAnchoredPosition : portraitAnchoredPosition);
    appliedLandscape = landscape;
}

}  // namespace engine
