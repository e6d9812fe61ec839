/*
 * Keeps a material's shader, render state and properties, the latter in a vector sorted by id so
 * that look-ups are binary searches. Changes raise a version number, while the id names the object
 * itself and is not shared by copies. MaterialSlot adds copy on demand: it holds a shared material
 * and makes a private instance when one is first asked for.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include "engine/core/Assert.h"

namespace engine::render {
namespace {
// Ids start at 1. The counter is not atomic, so materials must not be made on several threads at
// once.
std::uint32_t NextMaterialId() {
    static std::uint32_t next = 0;
    return ++next;
}
}  // namespace

Material::Material(std::shared_ptr<const Shader> shader, std::string name)
    : shader_(std::move(shader)), name_(std::move(name)), id_(NextMaterialId()) {}

// A copy is a new material and takes a fresh id; the version is not carried over.
Material::Material(const Material& other)
    : shader_(other.shader_),
      name_(other.name_),
      properties_(other.properties_),
      blend_(other.blend_),
      cull_(other.cull_),
      depthWrite_(other.depthWrite_),
      depthTest_(other.depthTest_),
      castShadows_(other.castShadows_),
      id_(NextMaterialId()) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    shader_ = other.shader_;
    name_ = other.name_;
    properties_ = other.properties_;
    blend_ = other.blend_;
    cull_ = other.cull_;
    depthWrite_ = other.depthWrite_;
    depthTest_ = other.depthTest_;
    castShadows_ = other.castShadows_;
    // Assignment keeps this object's id and counts its own version on. Taking over the other's
    // version could repeat a number already seen under this id.
    ++version_;
    return *this;
}

std::shared_ptr<Material> Material::CreateInstance() const {
    auto copy = std::make_shared<Material>(*this);
    // The shader is shared with the original, the properties are not. A material "Rock" gives
    // "Rock (Instance)".
    copy->name_ = name_ + " (Instance)";
    return copy;
}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
    shader_ = std::move(shader);
    ++version_;
}

void Material::Set(PropertyId id, const PropertyValue& value) {
    VERDANT_ASSERT(id.IsValid(), "material property needs a name");
    // Finds the first entry whose id is not less than the key. With ids 2, 5 and 9, key 7 lands on
    // 9 and is inserted before it, which keeps the order Find depends on. An insert can move
    // entries, so pointers from Find do not outlast it.
    auto it = std::lower_bound(properties_.begin(), properties_.end(), id,
                               [](const Entry& e, PropertyId key) { return e.id < key; });
    if (it != properties_.end() && it->id == id) {
        it->value = value;
    } else {
        properties_.insert(it, Entry{id, value});
    }
    ++version_;
}

void Material::SetFloat(PropertyId id, float value) {
    Set(id, {PropertyType::Float, glm::vec4(value, 0.0f, 0.0f, 0.0f), {}});
}
void Material::SetVector(PropertyId id, const glm::vec4& value) { Set(id, {PropertyType::Vector, value, {}}); }
void Material::SetColor(PropertyId id, const glm::vec4& value) { Set(id, {PropertyType::Color, value, {}}); }
void Material::SetTexture(PropertyId id, TextureId texture) {
    Set(id, {PropertyType::Texture, glm::vec4(0.0f), texture});
}

const PropertyValue* Material::Find(PropertyId id) const {
    auto it = std::lower_bound(properties_.begin(), properties_.end(), id,
                               [](const Entry& e, PropertyId key) { return e.id < key; });
    return it != properties_.end() && it->id == id ? &it->value : nullptr;
}

float Material::GetFloat(PropertyId id, float fallback) const {
    const PropertyValue* v = Find(id);
    return v != nullptr && v->type != PropertyType::Texture ? v->vector.x : fallback;
}

glm::vec4 Material::GetVector(PropertyId id, const glm::vec4& fallback) const {
    const PropertyValue* v = Find(id);
    return v != nullptr && v->type != PropertyType::Texture ? v->vector : fallback;
}

TextureId Material::GetTexture(PropertyId id) const {
    const PropertyValue* v = Find(id);
    // An unset property and one of another type both give the empty id.
    return v != nullptr && v->type == PropertyType::Texture ? v->texture : TextureId{};
}

void Material::SetBlend(BlendMode blend) {
    blend_ = blend;
    ++version_;
}
void Material::SetCull(CullMode cull) {
    cull_ = cull;
    ++version_;
}
void Material::SetDepthWrite(bool on) {
    depthWrite_ = on;
    ++version_;
}
void Material::SetDepthTest(bool on) {
    depthTest_ = on;
    ++version_;
}

void MaterialSlot::SetShared(std::shared_ptr<Material> shared) {
    shared_ = std::move(shared);
    // The private copy belonged to the previous material, so its changes are dropped with it.
    instance_.reset();
}

Material& MaterialSlot::Instance() {
    // Only the first call copies. Later changes to the shared material do not reach the instance.
    if (!instance_) {
        VERDANT_ASSERT(shared_, "an object without a material has nothing to copy");
        instance_ = shared_->CreateInstance();
    }
    return *instance_;
}

}  // namespace engine::render
