/*
 * Switches an element between its portrait placement and a landscape one as the screen's shape
 * changes. Awake captures the current placement as the portrait one and applies whichever fits;
 * Update compares the shape each time and calls Apply only when it flips. A square screen counts
 * as portrait.
 */
#include "engine/ui/LandscapePlacement.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"
#include "engine/ui/RectTransform.h"

namespace engine {

VERDANT_DEFINE(LandscapePlacement) {
    type.Field("landscapeAnchoredPosition", &LandscapePlacement::landscapeAnchoredPosition)
        .Field("landscapeAnchorMin", &LandscapePlacement::landscapeAnchorMin)
        .Field("landscapeAnchorMax", &LandscapePlacement::landscapeAnchorMax)
        .Field("landscapePivot", &LandscapePlacement::landscapePivot)
        .Field("landscapeScale", &LandscapePlacement::landscapeScale);
}

// The captured portrait values are not copied; a copy takes its own in Awake.
LandscapePlacement::LandscapePlacement(const LandscapePlacement& other)
    : Component(other),
      landscapeAnchoredPosition(other.landscapeAnchoredPosition),
      landscapeAnchorMin(other.landscapeAnchorMin),
      landscapeAnchorMax(other.landscapeAnchorMax),
      landscapePivot(other.landscapePivot),
      landscapeScale(other.landscapeScale) {}

void LandscapePlacement::Awake() {
    const auto* rect = GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    // Must be read before Apply runs, or landscape values would be kept as the portrait ones.
    portraitAnchoredPosition = rect->GetAnchoredPosition();
    portraitAnchorMin = rect->GetAnchorMin();
    portraitAnchorMax = rect->GetAnchorMax();
    portraitPivot = rect->GetPivot();
    portraitScale = GetTransform()->GetLocalScale();
    // Stays false when there is no RectTransform, which keeps Update from applying portrait values
    // that were never read.
    captured = true;
    Apply(Screen::Width() > Screen::Height());
}

void LandscapePlacement::Update() {
    const bool landscape = Screen::Width() > Screen::Height();
    if (captured && landscape != appliedLandscape) Apply(landscape);
}

namespace {

// The landscape value where it gives one, else the portrait one, per component.
Vector2 Pick(Vector2 landscape, Vector2 portrait) {
    // A negative component means "keep portrait": (-1, 0.5) over (0, 1) gives (0, 0.5).
    return {landscape.x < 0.0f ? portrait.x : landscape.x, landscape.y < 0.0f ? portrait.y : landscape.y};
}

}  // namespace

void LandscapePlacement::Apply(bool landscape) {
    auto* rect = GetGameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    rect->SetAnchors(landscape ? Pick(landscapeAnchorMin, portraitAnchorMin) : portraitAnchorMin,
                     landscape ? Pick(landscapeAnchorMax, portraitAnchorMax) : portraitAnchorMax);
    rect->SetPivot(landscape ? Pick(landscapePivot, portraitPivot) : portraitPivot);
    // Taken as it is, without Pick, because a negative offset is an ordinary position.
    rect->SetAnchoredPosition(landscape ? landscapeAnchoredPosition : portraitAnchoredPosition);
    // A landscape scale of zero or less keeps the portrait scale.
    GetTransform()->SetLocalScale(landscape && landscapeScale > 0.0f ? Vector3(landscapeScale) : portraitScale);
    // Recorded only after the values are set; the early return above leaves it unchanged, so
    // Update tries again.
    appliedLandscape = landscape;
}

}  // namespace engine
