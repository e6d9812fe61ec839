#pragma once

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue shown as a fill (and an optional
// handle) along a track. The fill rect's anchors follow the normalized
// value: left to right, its anchorMax.x is the normalized value and its
// other anchors span the track (give it a zero sizeDelta to fill exactly).
// The handle's anchors sit at the normalized value. Dragging on an
// interactable slider sets the value from the pointer's place on the track
// (the fill's parent rect, else the handle's parent, else the slider).
class Slider : public Selectable {
    VERDANT_OBJECT(Slider, Selectable)

    Slider() = default;
    // A copy has the settings, not the subscribers.
    Slider(const Slider& other);

    // Raised with the new value when it changes.
    Event<float> OnValueChanged;

    float GetValue() const { return value; }
    // Clamped to the range (and rounded with wholeNumbers).
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float GetMinValue() const { return minValue; }
    float GetMaxValue() const { return maxValue; }
    // Changing the range re-clamps the value (raising OnValueChanged if it
    // moves).
    void SetMinValue(float newMin);
    void SetMaxValue(float newMax);
    bool GetWholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool newWholeNumbers);
    SliderDirection GetDirection() const { return direction; }
    void SetDirection(SliderDirection newDirection);

    // 0..1 along the range; 0 when the range is empty.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);

    const Ref<RectTransform>& GetFillRect() const { return fillRect; }
    void SetFillRect(Ref<RectTransform> rect);
    const Ref<RectTransform>& GetHandleRect() const { return handleRect; }
    void SetHandleRect(Ref<RectTransform> rect);

    void Awake() override;

protected:
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
};

}  // namespace engine
