/*
 * Lists the asset's file, filter and wrap fields under their text names, and names the enum
 * values; the device texture is not listed.
 */
#include "engine/render/TextureAsset.h"

#include "engine/types/FieldReaders.h"

namespace engine {

namespace render {
VERDANT_ENUM_NAMES(FilterMode, {"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear});
VERDANT_ENUM_NAMES(WrapMode, {"Clamp", WrapMode::Clamp}, {"Repeat", WrapMode::Repeat});
}  // namespace render

VERDANT_DEFINE(TextureAsset) {
    type.Field("file", &TextureAsset::file).Field("filter", &TextureAsset::filter).Field("wrap", &TextureAsset::wrap);
}

}  // namespace engine
