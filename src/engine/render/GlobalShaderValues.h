#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/PropertyId.h"
#include "engine/render/PropertyValue.h"

namespace engine::render {

// Values every shader sees: a uniform that the drawing material does not set
// is looked up here by its name. Setting an existing value allocates nothing.
class GlobalShaderValues {
public:
    void SetFloat(PropertyId id, float value);
    void SetVector(PropertyId id, const glm::vec4& value);
    void SetColor(PropertyId id, const glm::vec4& value);
    void SetTexture(PropertyId id, TextureId texture);
    // An array uniform (vec4 name[N]) receives the first min(N, count) entries.
    void SetVectorArray(PropertyId id, std::span<const glm::vec4> values);

    void SetFloat(std::string_view name, float value) { SetFloat(PropertyId::Of(name), value); }
    void SetVector(std::string_view name, const glm::vec4& value) { SetVector(PropertyId::Of(name), value); }
    void SetColor(std::string_view name, const glm::vec4& value) { SetColor(PropertyId::Of(name), value); }
    void SetTexture(std::string_view name, TextureId texture) { SetTexture(PropertyId::Of(name), texture); }
    void SetVectorArray(std::string_view name, std::span<const glm::vec4> values) {
        SetVectorArray(PropertyId::Of(name), values);
    }

    [[nodiscard]] const PropertyValue* Find(PropertyId id) const;
    [[nodiscard]] std::span<const glm::vec4> FindArray(PropertyId id) const;
    [[nodiscard]] float GetFloat(PropertyId id, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetVector(PropertyId id, const glm::vec4& fallback = glm::vec4(0.0f)) const;

    // Grows with every change, so a program re-reads the table only when needed.
    [[nodiscard]] std::uint64_t Version() const { return version_; }

private:
    struct Slot {
        PropertyValue value;
        bool set = false;
        bool isArray = false;
        std::vector<glm::vec4> array;
    };
    Slot& SlotFor(PropertyId id);

    std::vector<Slot> slots_;  // indexed by property id
    std::uint64_t version_ = 1;
};

}  // namespace engine::render
