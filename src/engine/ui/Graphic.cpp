/*
 * Supplies the parts of a draw item that drawing components share: FillCommon copies look, clip
 * and source, PlaceBox sets the screen geometry.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(Graphic) {
    type.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material);
}

// The rect is stored unrotated around the transformed centre, with the angle kept apart. A box 10
// units wide under an axis of length 2 becomes 20 pixels. On false, item is left untouched.
bool Graphic::PlaceBox(const UiGraphicContext& context, const UiRect& box, UiDrawItem& item) {
    const Affine2& m = context.toScreen;
    const float sx = glm::length(m.a);
    const float sy = glm::length(m.c);
    const float width = box.width * sx;
    const float height = box.height * sy;
    if (!(width > 0.0f) || !(height > 0.0f)) return false;
    const Vector2 centre = m.Apply(box.Center());
    item.rect = {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    item.rotation = m.HasRotation() ? std::atan2(m.a.y, m.a.x) : 0.0f;
    return true;
}

void Graphic::FillCommon(const UiGraphicContext& context, UiDrawItem& item) const {
    item.color = DrawColor();
    item.material = material.Get();
    item.clipped = context.clipped;
    item.clip = context.clip;
    item.source = this;
}

}  // namespace engine
