#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/TextureAsset.h"

namespace engine {

namespace render {
class Shader;
}

// A material as the data files describe it: a shader by name ("Lit",
// "Unlit", "Quad", or <name>.vert / <name>.frag of the shader folder), its
// colour and main texture, and render state. The render module turns each
// asset into one shared render::Material; objects that change their own
// values get a private copy (MeshRenderer::GetMaterial).
class MaterialAsset : public Asset {
    VERDANT_OBJECT(MaterialAsset, Asset)

    MaterialAsset() = default;
    MaterialAsset(const MaterialAsset& other) = default;

    std::string shader = "Lit";
    // "_Color".
    Color color{1.0f};
    // "_MainTex"; none reads white.
    Ref<TextureAsset> mainTexture;
    render::BlendMode blend = render::BlendMode::Opaque;
    render::CullMode cull = render::CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;

    using TextureResolver = std::function<render::TextureId(const TextureAsset&)>;
    // A material with this asset's values on `shaderProgram` (which may be
    // null: values only, drawn once a shader is set). Textures come from
    // `textureOf`; without one they are left unset.
    std::shared_ptr<render::Material> CreateMaterial(std::shared_ptr<const render::Shader> shaderProgram,
                                                     const TextureResolver& textureOf = {}) const;
};

}  // namespace engine
