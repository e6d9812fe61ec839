/*
 * Registers a sprite's texture, region and colour as named fields, with number ranges given for
 * the region and the colour.
 */
#include "engine/ui/Sprite.h"

#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(Sprite) {
    type.Field("texture", &Sprite::texture).Field("uv", &Sprite::uv).Field("color", &Sprite::color);
    engine::FieldRange(type.Info(), "uv", -100, 100);
    engine::FieldRange(type.Info(), "color", 0, 1);
}

}  // namespace engine
