#include "engine/ui/Sprite.h"

namespace engine {

VERDANT_DEFINE(Sprite) {
    type.Field("texture", &Sprite::texture).Field("uv", &Sprite::uv).Field("color", &Sprite::color);
}

}  // namespace engine
