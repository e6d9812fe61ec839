#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/TextureAsset.h"

namespace engine {

namespace render {
class Shader;
}

// Named shader values of a material asset.
struct MaterialFloat {
    VERDANT_VALUE(MaterialFloat)
    std::string name;
    float value = 0.0f;
};

// A vector or a colour ([x, y, z, w] or "#RRGGBB(AA)").
struct MaterialVector {
    VERDANT_VALUE(MaterialVector)
    std::string name;
    Vector4 value{0.0f};
};

struct MaterialTexture {
    VERDANT_VALUE(MaterialTexture)
    std::string name;
    Ref<TextureAsset> texture;
};

// A material as the data files describe it: a shader by name ("Lit",
// "Unlit", "Quad", or <name>.vert / <name>.frag of the shader folder), its
// colour and main texture, other named values, and render state. A name
// given twice takes the last value; an entry without a name is reported
// (naming the asset and the entry) when the material is made, and skipped. The render module turns each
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
    // Any other values the shader reads, by uniform name.
    std::vector<MaterialFloat> floats;
    std::vector<MaterialVector> vectors;
    std::vector<MaterialTexture> textures;
    render::BlendMode blend = render::BlendMode::Opaque;
    render::CullMode cull = render::CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;
    // Draws into the sun's shadow map (opaque materials only).
    bool castShadows = true;

    using TextureResolver = std::function<render::TextureId(const TextureAsset&)>;
    // A material with this asset's values on `shaderProgram` (which may be
    // null: values only, drawn once a shader is set). Textures come from
    // `textureOf`; without one they are left unset.
    std::shared_ptr<render::Material> CreateMaterial(std::shared_ptr<const render::Shader> shaderProgram,
                                                     const TextureResolver& textureOf = {}) const;
};

}  // namespace engine
