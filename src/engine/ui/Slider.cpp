/*
 * Turns a number into anchors for a fill and a handle, and a pointer position back into a number.
 * Value changes from setters and pointers go through Set, which clamps, updates the visuals and
 * then raises the event; a drag gets there by way of SetFromPointer, SetNormalizedValue and
 * SetValue. Awake stores the clamped value directly, so waking raises nothing.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"

namespace engine {

VERDANT_ENUM_NAMES(SliderDirection, {"LeftToRight", SliderDirection::LeftToRight},
                   {"RightToLeft", SliderDirection::RightToLeft}, {"BottomToTop", SliderDirection::BottomToTop},
                   {"TopToBottom", SliderDirection::TopToBottom});

VERDANT_DEFINE(Slider) {
    type.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
}

Slider::Slider(const Slider& other)
    : Selectable(other),
      minValue(other.minValue),
      maxValue(other.maxValue),
      value(other.value),
      wholeNumbers(other.wholeNumbers),
      direction(other.direction),
      fillRect(other.fillRect),
      handleRect(other.handleRect) {}

void Slider::Awake() {
    Selectable::Awake();
    value = ClampValue(value);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // The bounds may be given in either order, but std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, as its comparisons with NaN are false.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    const bool changed = clamped != value;
    value = clamped;
    // Runs even when the value stays: raising maxValue from 10 to 20 with value 5 moves the fill
    // from 0.5 to 0.25 without an event. It precedes the event so that listeners find the anchors
    // up to date.
    UpdateVisuals();
    if (changed && notify) OnValueChanged.Raise(value);
}

void Slider::SetValue(float newValue) { Set(newValue, true); }
void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

void Slider::SetMinValue(float newMin) {
    minValue = newMin;
    Set(value, true);
}

void Slider::SetMaxValue(float newMax) {
    maxValue = newMax;
    Set(value, true);
}

void Slider::SetWholeNumbers(bool newWholeNumbers) {
    wholeNumbers = newWholeNumbers;
    Set(value, true);
}

void Slider::SetDirection(SliderDirection newDirection) {
    direction = newDirection;
    UpdateVisuals();
}

float Slider::GetNormalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    // Holds for a reversed range too: min 10, max 0 and value 8 give -2 / -10 = 0.2.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::SetFillRect(Ref<RectTransform> rect) {
    fillRect = std::move(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> rect) {
    handleRect = std::move(rect);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = GetNormalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        // Both axes are written in full, so a change from horizontal to vertical leaves no old
        // fraction behind. At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        Vector2 lo(0.0f);
        Vector2 hi(1.0f);
        if (reversed)
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo(0.0f);
        Vector2 hi(1.0f);
        // Equal anchors pin the handle to one point along the track, while its anchors still span
        // the other axis.
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    const RectTransform* track = GetComponent<RectTransform>();
    const RectTransform* part = fillRect ? fillRect.Get() : handleRect.Get();
    // Anchors are fractions of the parent's rect, so the pointer is measured in that same rect to
    // make the fill end under it.
    if (part && part->GetTransform()->GetParent())
        if (auto* r = part->GetTransform()->GetParent()->GetGameObject()->GetComponent<RectTransform>()) track = r;
    if (!track) return;
    Vector2 local;
    if (!track->ScreenToLocal(screen, local)) return;
    const UiRect r = track->GetRect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float extent = horizontal ? r.width : r.height;
    if (!(extent > 0.0f)) return;
    // r.x is the left edge relative to the pivot: a track 200 wide with pivot 0.5 starts at -100,
    // so local x 50 gives 150 / 200 = 0.75, or 0.25 right to left. Places beyond the ends are
    // clamped by SetNormalizedValue.
    float t = horizontal ? (local.x - r.x) / r.width : (local.y - r.y) / r.height;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data.position); }
void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

}  // namespace engine
