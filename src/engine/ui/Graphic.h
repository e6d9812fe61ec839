#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// Where a graphic is drawn this frame, as the layout pass found it.
struct UiGraphicContext {
    Affine2 toScreen;
    UiRect localRect;  // canvas units, around the pivot
    bool clipped = false;
    UiRect clip;  // screen pixels
    const IFontMetrics* fonts = nullptr;
};

// Base of the UI components that draw: a colour, whether pointer presses
// stop at it (raycastTarget), and a material override.
class Graphic : public Component {
    VERDANT_OBJECT(Graphic, Component)

    Graphic() = default;
    Graphic(const Graphic& other) = default;

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // Presses land on raycast targets only; others let them through.
    bool IsRaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }
    // An opaque renderer material; none for the default UI material.
    const Ref<Object>& GetMaterial() const { return material; }
    void SetMaterial(Ref<Object> value) { material = std::move(value); }

    // A run-time multiplier set by controls (pressed / disabled looks).
    Color GetTint() const { return tint; }
    void SetTint(Color value) { tint = value; }
    Color DrawColor() const { return color * tint; }

    // Appends this graphic's items for one frame.
    virtual void AppendDrawItems(const UiGraphicContext& context, UiDrawList& out) const = 0;

protected:
    // Fills rect and rotation for a local box; false when it covers nothing
    // on screen.
    static bool PlaceBox(const UiGraphicContext& context, const UiRect& localBox, UiDrawItem& item);
    void FillCommon(const UiGraphicContext& context, UiDrawItem& item) const;

    Color color{1.0f};
    bool raycastTarget = true;
    Ref<Object> material;
    Color tint{1.0f};
};

}  // namespace engine
