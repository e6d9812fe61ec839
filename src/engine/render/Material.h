#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/PropertyId.h"
#include "engine/render/PropertyValue.h"
#include "engine/render/RenderTypes.h"

namespace engine::render {

class Shader;

// A shader plus named values. A property the material does not hold is read
// from the global table (GlobalShaderValues), then defaults to zero (a texture
// to white). Blend mode Opaque draws in the opaque pass, anything else in the
// transparent pass.
class Material {
public:
    struct Entry {
        PropertyId id;
        PropertyValue value;
    };

    explicit Material(std::shared_ptr<const Shader> shader, std::string name = {});
    // A copy has its own identity: changing it never touches the original.
    Material(const Material& other);
    Material& operator=(const Material& other);

    // A private copy for one object (named "<name> (Instance)").
    [[nodiscard]] std::shared_ptr<Material> CreateInstance() const;

    [[nodiscard]] const std::shared_ptr<const Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<const Shader> shader);
    [[nodiscard]] const std::string& Name() const { return name_; }

    void SetFloat(PropertyId id, float value);
    void SetVector(PropertyId id, const glm::vec4& value);
    void SetColor(PropertyId id, const glm::vec4& value);
    void SetTexture(PropertyId id, TextureId texture);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyId::Of(name), value); }
    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(PropertyId::Of(name), value); }
    void SetColor(std::string_view name, const glm::vec4& value) { SetColor(PropertyId::Of(name), value); }
    void SetTexture(std::string_view name, TextureId texture) { SetTexture(PropertyId::Of(name), texture); }

    [[nodiscard]] bool Has(PropertyId id) const { return Find(id) != nullptr; }
    [[nodiscard]] const PropertyValue* Find(PropertyId id) const;
    [[nodiscard]] float GetFloat(PropertyId id, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetVector(PropertyId id, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    [[nodiscard]] TextureId GetTexture(PropertyId id) const;
    [[nodiscard]] std::span<const Entry> Properties() const { return properties_; }

    [[nodiscard]] BlendMode Blend() const { return blend_; }
    void SetBlend(BlendMode blend);
    [[nodiscard]] CullMode Cull() const { return cull_; }
    void SetCull(CullMode cull);
    [[nodiscard]] bool DepthWrite() const { return depthWrite_; }
    void SetDepthWrite(bool on);
    [[nodiscard]] bool DepthTest() const { return depthTest_; }
    void SetDepthTest(bool on);
    [[nodiscard]] bool IsTransparent() const { return blend_ != BlendMode::Opaque; }
    // Opaque meshes with this on draw into the sun's shadow map.
    [[nodiscard]] bool CastsShadows() const { return castShadows_; }
    void SetCastsShadows(bool on) { castShadows_ = on; }

    // Identity for sorting and for skipping re-uploads; Version grows with every change.
    [[nodiscard]] std::uint32_t Id() const { return id_; }
    [[nodiscard]] std::uint32_t Version() const { return version_; }

private:
    void Set(PropertyId id, const PropertyValue& value);

    std::shared_ptr<const Shader> shader_;
    std::string name_;
    std::vector<Entry> properties_;  // sorted by id
    BlendMode blend_ = BlendMode::Opaque;
    CullMode cull_ = CullMode::Back;
    bool depthWrite_ = true;
    bool depthTest_ = true;
    bool castShadows_ = true;
    std::uint32_t id_;
    std::uint32_t version_ = 1;
};

// An object's material: the shared one until the object asks for its own, then
// a private copy made once (copy on write). Setting a new shared material drops
// the private copy.
class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(std::shared_ptr<Material> shared) : shared_(std::move(shared)) {}

    [[nodiscard]] const std::shared_ptr<Material>& Shared() const { return shared_; }
    void SetShared(std::shared_ptr<Material> shared);

    // The object's own copy; asserts there is a shared material to copy.
    Material& Instance();
    [[nodiscard]] bool HasInstance() const { return instance_ != nullptr; }

    // The material that draws: the private copy if there is one.
    [[nodiscard]] const Material* Current() const { return instance_ ? instance_.get() : shared_.get(); }

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> instance_;
};

}  // namespace engine::render
