#include "engine/ui/Sprite.h"

#include "engine/types/FieldReaders.h"

namespace engine {

VERDANT_DEFINE(Sprite) {
    type.Field("texture", &Sprite::texture).Field("uv", &Sprite::uv).Field("color", &Sprite::color);
}

}  // namespace engine
