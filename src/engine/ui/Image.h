#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageFill : uint8_t {
    None,        // the whole rect
    Horizontal,  // the first fillAmount of the width (from the right with fillFromEnd)
    Vertical,    // the first fillAmount of the height (from the top with fillFromEnd)
};

// A filled shape over the element's rect: a sprite, or the plain colour
// when there is none. Fully transparent images draw nothing but still stop
// presses when they are raycast targets (an invisible touch area).
class Image : public Graphic {
    VERDANT_OBJECT(Image, Graphic)

    Image() = default;
    Image(const Image& other) = default;

    const Ref<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(Ref<Sprite> value) { sprite = std::move(value); }
    UiShape GetShape() const { return shape; }
    void SetShape(UiShape value) { shape = value; }
    // Canvas units; for rounded rectangles.
    float GetCornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float value) { cornerRadius = value; }
    ImageFill GetFillMethod() const { return fillMethod; }
    void SetFillMethod(ImageFill value) { fillMethod = value; }
    float GetFillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float value);
    bool GetFillFromEnd() const { return fillFromEnd; }
    void SetFillFromEnd(bool value) { fillFromEnd = value; }

    void AppendDrawItems(const UiGraphicContext& context, UiDrawList& out) const override;

private:
    Ref<Sprite> sprite;
    UiShape shape = UiShape::Rectangle;
    float cornerRadius = 0.0f;
    ImageFill fillMethod = ImageFill::None;
    float fillAmount = 1.0f;
    bool fillFromEnd = false;
};

}  // namespace engine
