#pragma once

// The layout rectangle of a UI element, a component beside the object's
// ordinary Transform. Units are canvas units (pixels of the canvas's
// reference resolution).
//
// The parent's rect R (its local rect, relative to the parent's pivot)
// places the element:
//   anchor box  = R.min + anchorMin * R.size .. R.min + anchorMax * R.size
//   size        = anchor box size + sizeDelta
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
// and the element's own rect spans -pivot * size .. (1 - pivot) * size
// around its pivot point.
//
// The Transform is the element's pose: its local position (x, y) is the
// pivot point relative to the parent's pivot, its scale and rotation scale
// and turn the element about its pivot, and parent and sibling order are
// the Transform's. So tweens, reparenting and instantiation work on UI
// objects as on any object. The anchored position and the Transform's
// local position are kept consistent by the layout pass:
//   - if the Transform was moved since the last pass (a tween, SetPosition,
//     reparenting that kept the world position), the anchored position is
//     derived from it;
//   - otherwise the anchored position is re-applied under the parent's
//     current rect, so anchoring follows a resized parent or screen.
// SetAnchoredPosition writes the Transform at once.
//
// An object under a canvas without a RectTransform takes its parent's rect
// shape around its own position.

#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class RectTransform : public Component {
    VERDANT_OBJECT(RectTransform, Component)

    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;

    // The setters tell the layout (UiLayout) when a value changes.
    Vector2 GetAnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vector2 value) { Set(anchorMin, value); }
    Vector2 GetAnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vector2 value) { Set(anchorMax, value); }
    void SetAnchors(Vector2 min, Vector2 max) {
        Set(anchorMin, min);
        Set(anchorMax, max);
    }
    Vector2 GetPivot() const { return pivot; }
    void SetPivot(Vector2 value) { Set(pivot, value); }
    Vector2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 value) { Set(sizeDelta, value); }

    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);

    // ---- results of the last layout pass ----
    bool IsLaidOut() const { return laidOut; }
    // Local rect around the pivot, in canvas units.
    UiRect GetRect() const { return rect; }
    Vector2 GetSize() const { return rect.Size(); }
    // Local units to screen pixels (includes every scale and rotation up to
    // the canvas).
    const Affine2& LocalToScreen() const { return toScreen; }
    // False before the first pass or while the element is scaled to nothing.
    [[nodiscard]] bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    void GetScreenCorners(Vector2 (&corners)[4]) const;
    // The screen-aligned box around the corners.
    UiRect GetScreenRect() const;

    void Awake() override;

    // The rect and pivot-point offset under a parent rect (layout math).
    static UiRect ComputeRect(const UiRect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                              Vector2 sizeDelta, Vector2& anchorOffset);

private:
    friend class UiLayout;

    // Called by the layout pass with the parent's local rect; returns this
    // element's local rect and brings Transform and anchored position in line.
    UiRect Apply(const UiRect& parentRect);
    void StoreLayout(const UiRect& localRect, const Affine2& screen);
    void Set(Vector2& field, Vector2 value);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f, 0.0f};

    // The Transform local x, y written by the last sync, and the pivot-point
    // offset it was written with.
    Vector2 syncedLocal{0.0f};
    Vector2 appliedOffset{0.0f};
    bool synced = false;

    UiRect rect;
    Affine2 toScreen;
    bool laidOut = false;
};

}  // namespace engine
