/*
 * Stores a canvas's scaling and order settings, computes scale factors, and keeps enabled canvases
 * in a list that all canvases share. A changed setting, or a real entry to or exit from that list,
 * is passed on through UiLayout::NoteChange; setting an equal value does nothing. The scale
 * functions depend on their arguments alone.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/types/FieldReaders.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {
uint64_t nextCanvasSequence = 1;
}  // namespace

VERDANT_DEFINE(Canvas) {
    type.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("matchShorterSide", &Canvas::matchShorterSide)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

// Scale, size, sequence and list entry stay at their defaults, so a copy joins the list through
// its own OnEnable.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      matchShorterSide(other.matchShorterSide),
      sortingOrder(other.sortingOrder) {}

Canvas::~Canvas() { Unregister(); }

void Canvas::SetReferenceResolution(Vector2 value) {
    if (value == referenceResolution) return;
    referenceResolution = value;
    UiLayout::NoteChange();
}

void Canvas::SetMatchWidthOrHeight(float value) {
    if (value == matchWidthOrHeight) return;
    matchWidthOrHeight = value;
    UiLayout::NoteChange();
}

void Canvas::SetMatchShorterSide(bool value) {
    if (value == matchShorterSide) return;
    matchShorterSide = value;
    UiLayout::NoteChange();
}

void Canvas::SetSortingOrder(int value) {
    if (value == sortingOrder) return;
    sortingOrder = value;
    UiLayout::NoteChange();
}

float Canvas::ComputeScaleFactor(Vector2 screen, Vector2 reference, float match) {
    // The negated test also catches NaN, which would otherwise reach the logarithms.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    const float refW = reference.x > 0.0f ? reference.x : screen.x;
    const float refH = reference.y > 0.0f ? reference.y : screen.y;
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / refW);
    const float logH = std::log2(screen.y / refH);
    // A 1080 x 2400 screen over 1080 x 1920 at match 0.5 blends logs 0 and 0.32 into 0.16, a scale
    // of about 1.12.
    return std::exp2(logW + (logH - logW) * t);
}

float Canvas::ComputeShorterSideScale(Vector2 screen, Vector2 reference) {
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    const float refW = reference.x > 0.0f ? reference.x : screen.x;
    const float refH = reference.y > 0.0f ? reference.y : screen.y;
    return std::min(screen.x, screen.y) / std::min(refW, refH);
}

void Canvas::OnEnable() {
    if (!enabledEntry.Join(this)) return;
    enableSequence = nextCanvasSequence++;
    UiLayout::NoteChange();
}

void Canvas::OnDisable() { Unregister(); }

// Reached from both OnDisable and the destructor; Leave's result decides whether the layout hears
// of it.
void Canvas::Unregister() {
    if (enabledEntry.Leave()) UiLayout::NoteChange();
}

std::span<Canvas* const> Canvas::EnabledCanvases() { return EnabledList<Canvas, true>::All(); }

}  // namespace engine
