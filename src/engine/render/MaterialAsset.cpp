/*
 * Binds the fields of a material asset to their data file keys and turns a loaded asset into a
 * render::Material. CreateMaterial starts a fresh material on the given shader, copies the render
 * state, then the colour and main texture, then the three named lists. It keeps nothing between
 * calls, so two calls on one asset give two separate materials.
 */
#include "engine/render/MaterialAsset.h"

#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/render/Shader.h"

namespace engine {

namespace render {
VERDANT_ENUM_NAMES(BlendMode, {"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha},
                   {"Additive", BlendMode::Additive}, {"Max", BlendMode::Max});
VERDANT_ENUM_NAMES(CullMode, {"Back", CullMode::Back}, {"Front", CullMode::Front}, {"None", CullMode::None});
}  // namespace render

VERDANT_DEFINE(MaterialFloat) {
    type.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
    engine::FieldRange(type.Info(), "value", -1e6, 1e6);
}
VERDANT_DEFINE(MaterialVector) {
    type.Field("name", &MaterialVector::name).Field("value", &MaterialVector::value);
    engine::FieldRange(type.Info(), "value", -1e6, 1e6);
}
VERDANT_DEFINE(MaterialTexture) {
    type.Field("name", &MaterialTexture::name).Field("texture", &MaterialTexture::texture);
}

VERDANT_DEFINE(MaterialAsset) {
    type.Field("shader", &MaterialAsset::shader)
        .Field("color", &MaterialAsset::color)
        .Field("mainTexture", &MaterialAsset::mainTexture)
        .Field("floats", &MaterialAsset::floats)
        .Field("vectors", &MaterialAsset::vectors)
        .Field("textures", &MaterialAsset::textures)
        .Field("blend", &MaterialAsset::blend)
        .Field("cull", &MaterialAsset::cull)
        .Field("depthWrite", &MaterialAsset::depthWrite)
        .Field("depthTest", &MaterialAsset::depthTest)
        .Field("castShadows", &MaterialAsset::castShadows);
    engine::FieldRange(type.Info(), "color", 0, 1);
}

std::shared_ptr<render::Material> MaterialAsset::CreateMaterial(std::shared_ptr<const render::Shader> shaderProgram,
                                                                const TextureResolver& textureOf) const {
    auto material = std::make_shared<render::Material>(std::move(shaderProgram), AssetId());
    material->SetBlend(blend);
    material->SetCull(cull);
    material->SetDepthWrite(depthWrite);
    material->SetDepthTest(depthTest);
    material->SetCastsShadows(castShadows);
    // Set before the lists, so that an entry named "_Color" further down replaces this value.
    material->SetColor("_Color", color);
    // An empty std::function throws when called, and the default argument is an empty one, hence
    // the test on textureOf.
    if (const TextureAsset* texture = mainTexture.Get(); texture && textureOf)
        material->SetTexture("_MainTex", textureOf(*texture));
    // Logs a nameless entry and returns false so the caller skips it; a second float without a
    // name is reported as floats[1].
    const auto named = [this](const std::string& name, const char* list, size_t index) {
        if (!name.empty()) return true;
        Log::Error("material \"{}\": {}[{}] has no name; it is left out", AssetId(), list, index);
        return false;
    };
    // Index order is what lets the last of two equal names win: "_Glow" with 1 and then 3 ends as
    // 3.
    for (size_t i = 0; i < floats.size(); ++i)
        if (named(floats[i].name, "floats", i)) material->SetFloat(floats[i].name, floats[i].value);
    for (size_t i = 0; i < vectors.size(); ++i)
        if (named(vectors[i].name, "vectors", i)) material->SetVector(vectors[i].name, vectors[i].value);
    for (size_t i = 0; i < textures.size(); ++i) {
        const TextureAsset* texture = textures[i].texture.Get();
        // The name is tested first, so a nameless entry is reported even when its texture is
        // missing or there is no resolver.
        if (named(textures[i].name, "textures", i) && texture && textureOf)
            material->SetTexture(textures[i].name, textureOf(*texture));
    }
    return material;
}

}  // namespace engine
