/*
 * Turns an image into at most one quad per call. Colour is settled first, so a transparent image
 * leaves early; then the fill cuts the box and its texture coordinates together, and only the
 * remaining box is placed on screen. The corner radius comes last because its limit depends on the
 * placed size.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_ENUM_NAMES(UiShape, {"Rectangle", UiShape::Rectangle}, {"RoundedRectangle", UiShape::RoundedRectangle},
                   {"Circle", UiShape::Circle});
VERDANT_ENUM_NAMES(ImageFill, {"None", ImageFill::None}, {"Horizontal", ImageFill::Horizontal},
                   {"Vertical", ImageFill::Vertical});

VERDANT_DEFINE(Image) {
    type.Field("sprite", &Image::sprite)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillFromEnd", &Image::fillFromEnd);
}

void Image::SetFillAmount(float value) { fillAmount = std::clamp(value, 0.0f, 1.0f); }

void Image::AppendDrawItems(const UiGraphicContext& context, UiDrawList& out) const {
    const Sprite* picture = sprite.Get();
    UiDrawItem item;
    FillCommon(context, item);
    if (picture) item.color *= picture->color;
    if (!(item.color.a > 0.0f)) return;

    UiRect box = context.localRect;
    Vector4 uv = picture ? picture->uv : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    // Clamped again because the registered field may be filled without going through
    // SetFillAmount.
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == ImageFill::Horizontal) {
        if (!(f > 0.0f)) return;
        const float cut = box.width * (1.0f - f);
        // Box and uv lose the same share, so the picture is cropped, not squeezed. With width 200,
        // fill 0.25 and uv 0..1, cut is 150: from the end, x moves by 150 and uv.x becomes 0.75;
        // otherwise uv.z becomes 0.25. Either way 50 units remain.
        if (fillFromEnd) {
            box.x += cut;
            uv.x = uv.x + (uv.z - uv.x) * (1.0f - f);
        } else {
            uv.z = uv.x + (uv.z - uv.x) * f;
        }
        box.width -= cut;
    } else if (fillMethod == ImageFill::Vertical) {
        if (!(f > 0.0f)) return;
        const float cut = box.height * (1.0f - f);
        if (fillFromEnd) {
            box.y += cut;
            uv.y = uv.y + (uv.w - uv.y) * (1.0f - f);
        } else {
            uv.w = uv.y + (uv.w - uv.y) * f;
        }
        box.height -= cut;
    }
    if (!PlaceBox(context, box, item)) return;

    item.kind = UiDrawKind::Quad;
    item.shape = shape;
    item.uv = uv;
    item.texture = picture ? picture->texture.Get() : nullptr;
    if (shape == UiShape::RoundedRectangle) {
        const float scale = std::min(glm::length(context.toScreen.a), glm::length(context.toScreen.c));
        // The smaller axis scale converts the radius to pixels, and half the shorter side caps it:
        // a 100 x 40 rect allows at most 20.
        item.cornerRadius = std::clamp(cornerRadius * scale, 0.0f, std::min(item.rect.width, item.rect.height) * 0.5f);
    }
    out.Add(item);
}

}  // namespace engine
