/*
 * Holds shader values in a table indexed by property id, so a look-up is one array access. Setters
 * obtain their slot from SlotFor, which grows the table and raises the version, and then overwrite
 * the value and its flags. Readers skip slots that were never set.
 */
#include "engine/render/GlobalShaderValues.h"

#include "engine/core/Assert.h"

namespace engine::render {

GlobalShaderValues::Slot& GlobalShaderValues::SlotFor(PropertyId id) {
    VERDANT_ASSERT(id.IsValid(), "global shader value needs a name");
    // Id 5 in a table of 3 grows it to 6, and the slots between stay unset. Growth can move the
    // slots, so a pointer from Find must not be kept across a set.
    if (id.Value() >= slots_.size()) slots_.resize(id.Value() + 1);
    ++version_;
    return slots_[id.Value()];
}

void GlobalShaderValues::SetFloat(PropertyId id, float value) {
    Slot& s = SlotFor(id);
    s.value = {PropertyType::Float, glm::vec4(value, 0.0f, 0.0f, 0.0f), {}};
    s.set = true;
    // Old array entries stay in the slot; this flag makes FindArray ignore them.
    s.isArray = false;
}

void GlobalShaderValues::SetVector(PropertyId id, const glm::vec4& value) {
    Slot& s = SlotFor(id);
    s.value = {PropertyType::Vector, value, {}};
    s.set = true;
    s.isArray = false;
}

void GlobalShaderValues::SetColor(PropertyId id, const glm::vec4& value) {
    Slot& s = SlotFor(id);
    s.value = {PropertyType::Color, value, {}};
    s.set = true;
    s.isArray = false;
}

void GlobalShaderValues::SetTexture(PropertyId id, TextureId texture) {
    Slot& s = SlotFor(id);
    s.value = {PropertyType::Texture, glm::vec4(0.0f), texture};
    s.set = true;
    s.isArray = false;
}

void GlobalShaderValues::SetVectorArray(PropertyId id, std::span<const glm::vec4> values) {
    Slot& s = SlotFor(id);
    s.array.assign(values.begin(), values.end());
    // The first entry doubles as the plain value, so Find and GetVector work on arrays too; an
    // empty array gives zeros there.
    s.value = {PropertyType::Vector, values.empty() ? glm::vec4(0.0f) : values[0], {}};
    s.set = true;
    s.isArray = true;
}

const PropertyValue* GlobalShaderValues::Find(PropertyId id) const {
    if (!id.IsValid() || id.Value() >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.Value()];
    return s.set ? &s.value : nullptr;
}

std::span<const glm::vec4> GlobalShaderValues::FindArray(PropertyId id) const {
    if (!id.IsValid() || id.Value() >= slots_.size()) return {};
    const Slot& s = slots_[id.Value()];
    if (!s.set) return {};
    if (s.isArray) return s.array;
    // A single value reads as an array of one.
    return std::span<const glm::vec4>(&s.value.vector, 1);
}

float GlobalShaderValues::GetFloat(PropertyId id, float fallback) const {
    const PropertyValue* v = Find(id);
    // Vectors and colours give their x: (2, 3, 4, 1) reads as 2.
    return v != nullptr && v->type != PropertyType::Texture ? v->vector.x : fallback;
}

glm::vec4 GlobalShaderValues::GetVector(PropertyId id, const glm::vec4& fallback) const {
    const PropertyValue* v = Find(id);
    return v != nullptr && v->type != PropertyType::Texture ? v->vector : fallback;
}

}  // namespace engine::render
