/*
 * Ties a device program's lifetime to one object and keeps its declared default values in a short
 * list searched linearly.
 */
#include "engine/render/Shader.h"

#include "engine/render/GraphicsDevice.h"

namespace engine::render {

Shader::Shader(GraphicsDevice& device, ShaderId id, std::string name)
    : device_(&device), id_(id), name_(std::move(name)) {}

Shader::~Shader() { device_->DestroyShader(id_); }

void Shader::SetDefault(PropertyId id, const glm::vec4& value) {
    for (Default& d : defaults_) {
        if (d.id == id) {
            d.value.vector = value;
            return;
        }
    }
    defaults_.push_back({id, {PropertyType::Vector, value, {}}});
}

// The pointer goes into the vector, so a later SetDefault that adds a property can invalidate it.
const PropertyValue* Shader::FindDefault(PropertyId id) const {
    for (const Default& d : defaults_) {
        if (d.id == id) return &d.value;
    }
    return nullptr;
}

}  // namespace engine::render
