/*
 * Keeps each enabled light in a shared list, joined in OnEnable and left in OnDisable or the
 * destructor, and turns a light's fields into the structure the renderer takes.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/types/FieldReaders.h"
#include "engine/scene/Transform.h"

namespace engine {

VERDANT_ENUM_NAMES(LightType, {"Directional", LightType::Directional});

VERDANT_DEFINE(Light) {
    type.Field("type", &Light::lightType)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadowStrength", &Light::shadowStrength);
}

// The list entry is deliberately not copied: the copy joins the list only through its own
// OnEnable.
Light::Light(const Light& other)
    : Component(other),
      lightType(other.lightType),
      color(other.color),
      intensity(other.intensity),
      ambientColor(other.ambientColor),
      shadowStrength(other.shadowStrength) {}

// A light destroyed while enabled would otherwise leave a dangling pointer in the list.
Light::~Light() { Unregister(); }

std::span<Light* const> Light::AllEnabled() { return EnabledList<Light, true>::All(); }

render::DirectionalLight Light::Data() const {
    render::DirectionalLight data;
    // Without a transform the direction keeps the structure's default.
    if (const Transform* t = GetTransform()) data.direction = t->Forward();
    data.color = color;
    data.intensity = intensity;
    data.ambient = ambientColor;
    data.shadowStrength = shadowStrength;
    return data;
}

void Light::OnEnable() { enabledEntry.Join(this); }

void Light::OnDisable() { Unregister(); }

void Light::Unregister() { enabledEntry.Leave(); }

}  // namespace engine
