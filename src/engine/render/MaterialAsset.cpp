#include "engine/render/MaterialAsset.h"

#include "engine/render/Shader.h"

namespace engine {

namespace render {
VERDANT_ENUM_NAMES(BlendMode, {"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha},
                   {"Additive", BlendMode::Additive}, {"Max", BlendMode::Max});
VERDANT_ENUM_NAMES(CullMode, {"Back", CullMode::Back}, {"Front", CullMode::Front}, {"None", CullMode::None});
}  // namespace render

VERDANT_DEFINE(MaterialAsset) {
    type.Field("shader", &MaterialAsset::shader)
        .Field("color", &MaterialAsset::color)
        .Field("mainTexture", &MaterialAsset::mainTexture)
        .Field("blend", &MaterialAsset::blend)
        .Field("cull", &MaterialAsset::cull)
        .Field("depthWrite", &MaterialAsset::depthWrite)
        .Field("depthTest", &MaterialAsset::depthTest);
}

std::shared_ptr<render::Material> MaterialAsset::CreateMaterial(std::shared_ptr<const render::Shader> shaderProgram,
                                                                const TextureResolver& textureOf) const {
    auto material = std::make_shared<render::Material>(std::move(shaderProgram), AssetId());
    material->SetBlend(blend);
    material->SetCull(cull);
    material->SetDepthWrite(depthWrite);
    material->SetDepthTest(depthTest);
    material->SetColor("_Color", color);
    if (const TextureAsset* texture = mainTexture.Get(); texture && textureOf)
        material->SetTexture("_MainTex", textureOf(*texture));
    return material;
}

}  // namespace engine
