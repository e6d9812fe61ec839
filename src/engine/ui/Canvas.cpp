#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Process-wide: a canvas belongs to whichever engine owns its object, and
// only one engine's scene is live at a time.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
uint64_t nextSequence = 1;
}  // namespace

VERDANT_DEFINE(Canvas) {
    type.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas::Canvas(const Canvas& other)
    : Component(other),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      sortingOrder(other.sortingOrder) {}

Canvas::~Canvas() { Unregister(); }

float Canvas::ComputeScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
    const float refW = reference.x > 0.0f ? reference.x : screen.x;
    const float refH = reference.y > 0.0f ? reference.y : screen.y;
    const float t = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / refW);
    const float logH = std::log2(screen.y / refH);
    return std::exp2(logW + (logH - logW) * t);
}

void Canvas::OnEnable() {
    if (registered) return;
    registered = true;
    enableSequence = nextSequence++;
    Registry().push_back(this);
}

void Canvas::OnDisable() { Unregister(); }

void Canvas::Unregister() {
    if (!registered) return;
    registered = false;
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::span<Canvas* const> Canvas::EnabledCanvases() { return Registry(); }

}  // namespace engine
